/*
 * Declares a widget that paints itself and handles its show, hide and timer events, with a timer
 * id and an angle as its own state.
 */
#pragma once

#include <QWidget>

// A spinning wheel, animated only while visible.
class BusyIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int timerId = 0;
    int angle = 0;
};
