#include "report/frxDeliverySettings.h"

#include "report/frxReport.h"

TfrxDeliverySettings TfrxReport::DeliverySettings() const
{
    // Without a source nothing is set up: no mail server, the default time-out.
    return delivery_ ? delivery_() : TfrxDeliverySettings {};
}
