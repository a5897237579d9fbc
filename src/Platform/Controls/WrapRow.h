#pragma once

#include <QLayout>
#include <QList>

// Controls on one line while it has room for them, else on as many lines as they need. The
// controls come in groups that keep together on a line while one line holds the group: the
// first group sits at the leading edge, the others at the trailing edge. Qt has no such
// layout of its own.
class WrapRow : public QLayout
{
    Q_OBJECT
public:
    explicit WrapRow(QWidget* parent = nullptr);
    ~WrapRow() override;

    void addGroup(const QList<QWidget*>& widgets);

    // An item added on its own is a group of one.
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(items.size()); }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in area when apply is set; gives the height they take at its width.
    int place(const QRect& area, bool apply) const;

    QList<QLayoutItem*> items;
    QList<int> groups;
    int nextGroup = 0;
};
