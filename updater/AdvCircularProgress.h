#pragma once
// A circular busy indicator (the Windows program's TAdvCircularProgress): a ring of
// segments in which the lit segment moves on by one every Interval ms while
// the indicator is active. It paints no background and no border.
#include <QColor>
#include <QTimer>
#include <QWidget>

namespace updater {

class TAdvCircularProgress : public QWidget {
    Q_OBJECT
public:
    static constexpr int SegmentCount = 12;

    explicit TAdvCircularProgress(QWidget* parent = nullptr);

    void setActive(bool active);
    [[nodiscard]] bool Active() const { return FTimer.isActive(); }
    void setInterval(int milliseconds) { FTimer.setInterval(milliseconds); }
    [[nodiscard]] int Interval() const { return FTimer.interval(); }
    // Animation steps taken since creation.
    [[nodiscard]] int Position() const { return FPosition; }

    QColor ActiveColor { 0x9F, 0x9F, 0xFF };
    QColor InactiveColor { 0xC0, 0xC0, 0xC0 }; // silver
    QColor TransitionColor { 0x00, 0x00, 0xA0 };
    QColor ProgressColor { 0x80, 0x00, 0x40 };

signals:
    void stepped(int position);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void step();

    QTimer FTimer;
    int FPosition = 0;
};

} // namespace updater
