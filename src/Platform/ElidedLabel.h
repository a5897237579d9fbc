#pragma once

#include <QLabel>

// A one-line label that shortens its text with "…" to the width it is given, where a QLabel
// would cut it off or push its neighbours out of the row. text() keeps the whole text.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text as drawn at the label's present width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textArea() const;
};
