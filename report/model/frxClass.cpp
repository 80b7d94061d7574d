/*
 * Gives components page positions by adding their parents' positions, and finds their report by
 * walking the QObject parents. A view binds its data set lazily by name. Drawing starts with
 * BeginDraw, which turns report pixels into a clamped device rectangle (FX, FY, FX1, FY1) that
 * DrawBackground and DrawFrame then fill.
 */
#include "report/model/frxClass.h"

#include "platform/system/AnsiCodePage.h"
#include "platform/system/Rounding.h"
#include "report/engine/frxReport.h"

#include <algorithm>
#include <string_view>

namespace {

// Device coordinates stay far inside the integer range whatever a template
// holds (no device is this large), so the insets, margins, frame lines and
// shadows that the views add to them cannot wrap around.
constexpr int kDeviceLimit = 1 << 28;

// Rounds, then clamps: a coordinate of 1e12 becomes 268435456 (2^28).
int deviceCoord(long double v) { return std::clamp(platform::roundToInt(v), -kDeviceLimit, kDeviceLimit); }

} // namespace

QString VarToStr(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Bytes are a blob of the ERP database, whose text is in the ANSI code
    // page, read as expressions read them.
    if (value.metaType().id() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        return QString::fromStdU16String(
            platform::fromAnsi(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    }
    return value.toString();
}

TfrxComponent::TfrxComponent(QObject* owner)
    : QObject(owner)
{
}

double TfrxComponent::AbsLeft() const
{
    const auto* parentComponent = qobject_cast<const TfrxComponent*>(parent());
    // The sum stops at the first parent that is no TfrxComponent, which adds nothing.
    return left_ + (parentComponent ? parentComponent->AbsLeft() : 0);
}

double TfrxComponent::AbsTop() const
{
    const auto* parentComponent = qobject_cast<const TfrxComponent*>(parent());
    return top_ + (parentComponent ? parentComponent->AbsTop() : 0);
}

TfrxReport* TfrxComponent::Report() const
{
    // Skips parents that are no report, so a component at any depth of nesting finds the nearest
    // one.
    for (QObject* p = parent(); p; p = p->parent())
        if (auto* report = qobject_cast<TfrxReport*>(p))
            return report;
    return nullptr;
}

report::Rect TfrxComponent::GetRealBounds() { return { AbsLeft(), AbsTop(), AbsLeft() + width_, AbsTop() + height_ }; }

TfrxView::TfrxView(QObject* owner)
    : TfrxComponent(owner)
    , font_(new TfrxFont(this))
    , frame_(new TfrxFrame(this))
{
}

void TfrxView::SetDataSet(TfrxDataSet* ds)
{
    dataSet_ = ds;
    if (ds)
        dataSetName_ = ds->UserName();
}

void TfrxView::GetData()
{
    // Looked up only while no data set is bound; a name the report does not know leaves it null,
    // and the lookup is tried again at the next call.
    if (!dataSet_ && !dataSetName_.isEmpty())
        if (TfrxReport* report = Report())
            dataSet_ = report->FindDataSet(dataSetName_);
}

void TfrxView::SetDataSetName(const QString& name)
{
    // Setting the same name again keeps the current binding.
    if (name != dataSetName_)
        dataSet_ = nullptr; // bound again by name at the next data step
    dataSetName_ = name;
}

bool TfrxView::IsDataField() const { return dataSet_ && !dataField_.isEmpty(); }

void TfrxView::BeginDraw(platform::Canvas&, double scaleX, double scaleY, double offsetX, double offsetY)
{
    FScaleX = scaleX;
    FScaleY = scaleY;
    FOffsetX = offsetX;
    FOffsetY = offsetY;
    FX = deviceCoord(offsetX + AbsLeft() * scaleX);
    FY = deviceCoord(offsetY + AbsTop() * scaleY);
    FX1 = deviceCoord(offsetX + (AbsLeft() + Width()) * scaleX);
    FY1 = deviceCoord(offsetY + (AbsTop() + Height()) * scaleY);
    // The shadow lies inside the element's bounds: right and bottom pull in by its width, e.g.
    // ShadowWidth 4 at scale 2 takes 8 device pixels off each.
    if (frame_->DropShadow) {
        FX1 -= deviceCoord(frame_->ShadowWidth * scaleX);
        FY1 -= deviceCoord(frame_->ShadowWidth * scaleY);
    }
}

void TfrxView::DrawBackground(platform::Canvas& canvas)
{
    if (color_ == platform::clNone || brushStyle_ == frx::bsClear)
        return;
    canvas.SetBrushColor(color_);
    canvas.FillRect({ FX, FY, FX1, FY1 });
}

void TfrxView::DrawFrame(platform::Canvas& canvas)
{
    const int typ = frame_->Typ;
    if (frame_->DropShadow) {
        const int sx = deviceCoord(frame_->ShadowWidth * FScaleX);
        const int sy = deviceCoord(frame_->ShadowWidth * FScaleY);
        canvas.SetBrushColor(frame_->ShadowColor);
        // Strips right of and below the shrunk rectangle, moved down and right by the shadow size,
        // so the shadow fills the space pulled in by BeginDraw.
        canvas.FillRect({ FX1, FY + sy, FX1 + sx, FY1 + sy });
        canvas.FillRect({ FX + sx, FY1, FX1 + sx, FY1 + sy });
    }
    if (typ == 0)
        return;
    // At least one device pixel, so a thin frame at low zoom still shows.
    const int w = std::max(1, deviceCoord(frame_->Width * FScaleX));
    canvas.SetBrushColor(frame_->Color);
    // Each side is a strip inside the rectangle, so the frame never reaches outside FX..FY1.
    if (typ & frx::ftLeft)
        canvas.FillRect({ FX, FY, FX + w, FY1 });
    if (typ & frx::ftRight)
        canvas.FillRect({ FX1 - w, FY, FX1, FY1 });
    if (typ & frx::ftTop)
        canvas.FillRect({ FX, FY, FX1, FY + w });
    if (typ & frx::ftBottom)
        canvas.FillRect({ FX, FY1 - w, FX1, FY1 });
}
