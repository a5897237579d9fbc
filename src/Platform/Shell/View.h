#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class ViewNavigator;

// A screen: a title bar (navigation area, title, action area) over its content.
// Controls given to the navigation or action area that the view does not own are handed back
// to their former parent when they leave the area or the view is destroyed.
class View : public QWidget
{
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

    QString title() const;
    void setTitle(const QString& title);

    QList<QWidget*> navigationContent() const;
    void setNavigationContent(const QList<QWidget*>& controls);
    QList<QWidget*> actionContent() const;
    void setActionContent(const QList<QWidget*>& controls);
    // Controls beside the title, such as a search field; on a narrow screen they get a row of
    // their own under the title bar.
    QList<QWidget*> titleContent() const;
    void setTitleContent(const QList<QWidget*>& controls);

    // The data object the view was pushed with.
    QVariant data() const { return viewData; }
    void setData(const QVariant& data) { viewData = data; }

    // A view with the keep-alive mark survives being covered or its tab being left.
    bool keepAlive() const { return keepAliveMark; }
    void setKeepAlive(bool keep) { keepAliveMark = keep; }

    // The navigator whose stack holds this view, or null.
    ViewNavigator* navigator() const;

    // Where the view puts its own controls, below the title bar.
    QVBoxLayout* contentLayout() const { return content; }

    // Below this width, in layout units, title content sits under the title bar.
    static constexpr int wideTitleUnits = 600;

Q_SIGNALS:
    void viewActivated();
    void viewDeactivated();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed
    {
        QPointer<QWidget> control;
        QPointer<QWidget> formerParent;
    };
    void place(QList<Placed>& area, QHBoxLayout* layout, const QList<QWidget*>& controls);
    void release(QList<Placed>& area);
    void handBack(const Placed& placed);
    bool sitsHere(const QWidget* control) const;
    QPointer<QWidget> takeOver(QWidget* control);
    std::optional<QPointer<QWidget>> forget(QWidget* control);
    static QList<QWidget*> current(const QList<Placed>& area, const View* view);
    QHBoxLayout* titleContentArea() const { return titleBelow ? titleRowArea : titleArea; }
    void moveTitleContent();
    void showTitleContent();
    void centreTitle();

    QWidget* titleBar = nullptr;
    QLabel* titleLabel = nullptr;
    QHBoxLayout* navigationArea = nullptr;
    QHBoxLayout* actionArea = nullptr;
    QHBoxLayout* titleArea = nullptr;
    QWidget* titleRow = nullptr;
    QHBoxLayout* titleRowArea = nullptr;
    bool titleBelow = false;
    QVBoxLayout* content = nullptr;
    QList<Placed> navigation;
    QList<Placed> actions;
    QList<Placed> titleControls;
    QVariant viewData;
    bool keepAliveMark = false;
};

using ViewFactory = std::function<View*()>;
