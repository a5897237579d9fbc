#pragma once

#include <QVariant>
#include <QWidget>
#include <functional>

// A row of a RowList. The list hands it an item to show and recycles it while scrolling.
class RowWidget : public QWidget
{
    Q_OBJECT
public:
    // Pressed: a finger rests on the row itself (not on one of its controls). Selected: the row
    // last tapped, marked at its leading edge so that it never looks pressed after the release.
    enum class Highlight { None, Pressed, Selected };

    using QWidget::QWidget;

    virtual void setRowData(const QVariant& item) = 0;
    // Called when the list takes the row out of its container for good.
    virtual void removedFromContainer() { }
    void setHighlight(Highlight look);
    Highlight highlight() const { return shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Highlight shown = Highlight::None;
};

using RowFactory = std::function<RowWidget*()>;
