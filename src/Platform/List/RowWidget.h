#pragma once

#include "Platform/List/RowPart.h"

#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

// A row of a RowList. The list hands it an item to show and recycles it while scrolling.
// What needs no tap of its own (pictures, texts, bars) the row paints as parts, after its
// background and highlight; only controls that take taps are child widgets.
class RowWidget : public QWidget
{
    Q_OBJECT
public:
    // Pressed: a finger rests on the row itself (not on one of its controls). Selected: the row
    // last tapped, marked at its leading edge so that it never looks pressed after the release.
    enum class Highlight { None, Pressed, Selected };

    using QWidget::QWidget;
    ~RowWidget() override;

    virtual void setRowData(const QVariant& item) = 0;
    // Called when the list takes the row out of its container for good.
    virtual void removedFromContainer() { }
    void setHighlight(Highlight look);
    Highlight highlight() const { return shown; }

    // The painted parts, in painting order; part() finds one by name, or gives null.
    QList<const RowPart*> parts() const;
    RowPart* part(const QString& name) const;

protected:
    RowPart* addPart(const QString& name);
    void clearParts();
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Highlight shown = Highlight::None;
    std::vector<std::unique_ptr<RowPart>> painted;
};

using RowFactory = std::function<RowWidget*()>;
