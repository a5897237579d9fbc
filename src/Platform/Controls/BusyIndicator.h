#pragma once

#include <QWidget>

// A spinning wheel, animated only while visible.
class BusyIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // True while the wheel turns, which it does only while shown.
    bool isSpinning() const { return timerId != 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int timerId = 0;
    int angle = 0;
};
