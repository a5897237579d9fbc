#pragma once

#include "Platform/Controls/TapTracker.h"

#include <QLabel>

// A line of plain text that looks like a link and reports a tap on it: by mouse or touch, or by
// Return, Enter or Space while it has the focus. A drag that starts on it is not a tap. It is at
// least a touch target high.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

Q_SIGNALS:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TapTracker tracker;
};
