#pragma once

#include <QVariant>
#include <QWidget>
#include <functional>

// A row of a RowList. The list hands it an item to show and recycles it while scrolling.
class RowWidget : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void setRowData(const QVariant& item) = 0;
    // Called when the list takes the row out of its container for good.
    virtual void removedFromContainer() { }
    // Pressed or selected rows show the list's highlight.
    virtual void setHighlighted(bool on);
    bool highlighted() const { return highlight; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool highlight = false;
};

using RowFactory = std::function<RowWidget*()>;
