/*
 * Checks that the lines in an opened ModalPanel stay apart and that its body can scroll to the
 * last of them. Each data row sets a density and an owner size, builds the same five lines, then
 * compares neighbouring lines in panel coordinates and scrolls the button into view. The density
 * override would carry over into the next row, so cleanup lifts it once the owner is gone.
 */
#include "Platform/Shell/Density.h"
#include "Platform/Shell/ModalPanel.h"
#include "Platform/Shell/Theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

class TestModalPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        owner.reset();
        Density::setOverride(std::nullopt);
    }

    void aCardTallerThanItsOwnerScrollsInsteadOfOverlapping_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QSize>("ownerSize");
        QTest::newRow("roomy tablet") << 160.0 << QSize(1280, 680);
        QTest::newRow("320 dpi, sideways") << 320.0 << QSize(1280, 560);
        QTest::newRow("480 dpi, sideways") << 480.0 << QSize(1920, 700);
    }
    void aCardTallerThanItsOwnerScrollsInsteadOfOverlapping()
    {
        QFETCH(double, dpi);
        QFETCH(QSize, ownerSize);
        // Set before the theme is applied and the widgets are built, so that whatever they size
        // from the density follows this row.
        Density::setOverride(dpi);
        Theme::apply(*qApp);
        owner = std::make_unique<QWidget>();
        owner->resize(ownerSize);
        auto* panel = new ModalPanel(QStringLiteral("Add more fields"), owner.get());
        QList<QWidget*> lines;
        for (const QString& caption : {QStringLiteral("Name"), QStringLiteral("Value")}) {
            lines.append(new QLabel(caption, panel));
            lines.append(new QLineEdit(panel));
        }
        auto* ok = new QPushButton(QStringLiteral("OK"), panel);
        lines.append(ok);
        for (QWidget* line : std::as_const(lines))
            panel->body()->addWidget(line);
        owner->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
        panel->open();
        QTRY_VERIFY(ok->isVisible());

        for (int i = 1; i < lines.size(); ++i) {
            const QRect above(lines[i - 1]->mapTo(panel, QPoint(0, 0)), lines[i - 1]->size());
            const QRect below(lines[i]->mapTo(panel, QPoint(0, 0)), lines[i]->size());
            // QRect::bottom() is top plus height minus one, so lines may touch: one at 0 with
            // height 40 ends at 39, and the next may start at 40.
            QVERIFY2(above.bottom() < below.top(),
                qPrintable(QStringLiteral("line %1 ends at %2, line %3 starts at %4")
                               .arg(i - 1)
                               .arg(above.bottom())
                               .arg(i)
                               .arg(below.top())));
            // Lines pressed flat would also stay apart, so the height is checked as well.
            QVERIFY(below.height() >= lines[i]->minimumSizeHint().height());
        }
        // The last button can be brought into view.
        auto* scroll = panel->findChild<QScrollArea*>();
        QVERIFY(scroll);
        scroll->ensureWidgetVisible(ok);
        // In viewport coordinates, so lying inside the viewport's rectangle means the whole button
        // shows.
        const QRect button(ok->mapTo(scroll->viewport(), QPoint(0, 0)), ok->size());
        QTRY_VERIFY(scroll->viewport()->rect().contains(button));
    }

private:
    std::unique_ptr<QWidget> owner;
};

QTEST_MAIN(TestModalPanel)
#include "tst_modalpanel.moc"
