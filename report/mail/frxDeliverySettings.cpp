#include "report/mail/frxDeliverySettings.h"

#include "report/engine/frxReport.h"

report::DeliverySettings TfrxReport::DeliverySettings() const
{
    // Without a source nothing is set up: no mail server, the default time-out.
    return delivery_ ? delivery_() : report::DeliverySettings {};
}
