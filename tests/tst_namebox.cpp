/*
 * Types into a NameBox and checks what it does to a string list model shared with other code: the
 * box filters and sorts the model itself, and shows what is left in a drop-down. For each test,
 * init builds a window with a focused box over the whole list, plus a line edit and a button for
 * focus or a press to go to. Small lists are compared right after the key, while the large-list
 * test waits, since filtering then runs on a worker thread. The box gives the full list back when
 * destroyed, so cleanup destroys the window before the model.
 */
#include "Platform/Controls/NameBox.h"
#include "Platform/Shell/BackKeys.h"
#include "Platform/Shell/Density.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {
// Neither sorted nor in one case, so an untouched list can be told from a sorted one. Sorting goes
// by character code: capitals come before small letters, and the space in "M S Ramaiah" puts it
// ahead of "Manipal Hospital".
const QStringList hospitals = {
    QStringLiteral("Manipal Hospital"),
    QStringLiteral("apollo clinic"),
    QStringLiteral("Apollo Hospital"),
    QStringLiteral("Fortis"),
    QStringLiteral("M S Ramaiah"),
};
} // namespace

class TestNameBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        names = std::make_unique<QStringListModel>(hospitals);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        box = new NameBox(window.get());
        box->setDataList(names.get());
        other = new QLineEdit(window.get());
        button = new QPushButton(QStringLiteral("Elsewhere"), window.get());
        layout->addWidget(box);
        layout->addWidget(other);
        layout->addWidget(button);
        layout->addStretch();
        window->resize(600, 500);
        window->show();
        window->activateWindow();
        // A widget has focus only while its window is active, so waiting for the box's focus makes
        // sense only after this.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
    }
    void cleanup()
    {
        window.reset();
        names.reset();
    }

    void typingFiltersAndSortsTheListItself_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("small letter finds both cases, capitals first")
            << QStringLiteral("a")
            << QStringList {QStringLiteral("Apollo Hospital"), QStringLiteral("apollo clinic")};
        QTest::newRow("capital finds the same")
            << QStringLiteral("APOLLO")
            << QStringList {QStringLiteral("Apollo Hospital"), QStringLiteral("apollo clinic")};
        QTest::newRow("only the start of a name counts") << QStringLiteral(
            "m") << QStringList {QStringLiteral("M S Ramaiah"), QStringLiteral("Manipal Hospital")};
        QTest::newRow("a word inside a name is no match")
            << QStringLiteral("Hospital") << QStringList {};
        QTest::newRow("spaces count")
            << QStringLiteral("m s") << QStringList {QStringLiteral("M S Ramaiah")};
    }
    // The text arrives one key at a time, so each key filters again and only the last result is
    // compared. "Hospital" already matches nothing at its first letter and stays that way.
    void typingFiltersAndSortsTheListItself()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        QTest::keyClicks(box, typed);
        // Another holder of the same list sees it filtered and re-ordered.
        QCOMPARE(names->stringList(), listed);
        QCOMPARE(box->isDropDownOpen(), !listed.isEmpty());
        if (!listed.isEmpty())
            QCOMPARE(shownRows(), listed);
    }

    // After "fx" the model is empty, so the names that return with each Backspace must come from a
    // full list kept outside it. "f" brings back Fortis and opens the drop-down again.
    void namesComeBackAsTheTextShrinks()
    {
        QTest::keyClicks(box, QStringLiteral("fx"));
        QCOMPARE(names->stringList(), QStringList());
        QVERIFY(!box->isDropDownOpen());
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(names->stringList(), QStringList {QStringLiteral("Fortis")});
        QVERIFY(box->isDropDownOpen());
        QTest::keyClick(box, Qt::Key_Backspace);
        // Empty text: every name, sorted, and the drop-down closed.
        QStringList sorted = hospitals;
        // The same case-sensitive order the box uses: Apollo Hospital, Fortis, M S Ramaiah,
        // Manipal Hospital, apollo clinic.
        sorted.sort();
        QCOMPARE(names->stringList(), sorted);
        QVERIFY(!box->isDropDownOpen());
    }

    void aLaterBoxOnTheSameListFindsEveryName()
    {
        QTest::keyClicks(box, QStringLiteral("fo"));
        QCOMPARE(names->stringList().size(), 1);
        // Destroying the box undoes its filter and its sorting, so the model holds the names in
        // their first order again. The member pointer dangles from here until the next init, and
        // the rest of the test uses the new box.
        delete box;
        QCOMPARE(names->stringList(), hospitals);

        auto* next = new NameBox(window.get());
        next->setDataList(names.get());
        window->layout()->addWidget(next);
        next->setFocus();
        QTest::keyClicks(next, QStringLiteral("a"));
        // Both Apollo names. Had the model stayed cut down to Fortis, "a" would find nothing.
        QCOMPARE(names->stringList().size(), 2);
    }

    // A refill from outside replaces the full list and is filtered at once by the text already
    // there. Under "ap" only Apex stays; under "a" Aster joins it, and the old Apollo names don't
    // return.
    void aRefilledListIsTakenUnderTheCurrentText()
    {
        QTest::keyClicks(box, QStringLiteral("ap"));
        names->setStringList(
            {QStringLiteral("Aster"), QStringLiteral("Apex"), QStringLiteral("Bhagwan")});
        QCOMPARE(names->stringList(), QStringList {QStringLiteral("Apex")});
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(
            names->stringList(), (QStringList {QStringLiteral("Apex"), QStringLiteral("Aster")}));
    }

    // Ten matches still give a height of six rows; the remaining four are left to scrolling.
    void dropDownIsAsWideAsTheInputAndAtMostSixRows_data()
    {
        QTest::addColumn<int>("matching");
        QTest::addColumn<int>("rowsShown");
        QTest::newRow("three matches") << 3 << 3;
        QTest::newRow("six matches") << 6 << 6;
        QTest::newRow("ten matches") << 10 << 6;
    }
    void dropDownIsAsWideAsTheInputAndAtMostSixRows()
    {
        QFETCH(int, matching);
        QFETCH(int, rowsShown);
        QStringList many;
        for (int i = 0; i < matching; ++i)
            many.append(QStringLiteral("Hospital %1").arg(i));
        names->setStringList(many);
        QTest::keyClicks(box, QStringLiteral("h"));
        QVERIFY(box->isDropDownOpen());
        QListView* dropDown = box->dropDown();
        QCOMPARE(dropDown->width(), box->width());
        // The height is one past the box's last pixel row, so the drop-down starts right below the
        // box with no gap or overlap.
        QCOMPARE(dropDown->mapToGlobal(QPoint(0, 0)), box->mapToGlobal(QPoint(0, box->height())));
        const int rowHeight = dropDown->sizeHintForRow(0);
        QVERIFY(rowHeight >= Density::px(NameBox::rowUnits));
        // The viewport leaves out the frame, so its height is an exact multiple of the row height.
        QCOMPARE(dropDown->viewport()->height(), rowsShown * rowHeight);
    }

    // "a" leaves two rows. Down goes to row 0, then row 1, and the third press stays there; Up
    // gives row 0 and Down row 1 again, which is "apollo clinic". If the highlight wrapped round
    // at the ends, the last keys would land on another row.
    void arrowsAndEnterAcceptTheHighlightedName()
    {
        QSignalSpy accepted(box, &NameBox::suggestionAccepted);
        QTest::keyClicks(box, QStringLiteral("a"));
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down); // stays on the last one
        QTest::keyClick(box, Qt::Key_Up);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), QStringLiteral("apollo clinic"));
        QVERIFY(!box->isDropDownOpen());
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(accepted.first().first().toString(), QStringLiteral("apollo clinic"));
    }

    // An empty "taken" means that nothing is accepted: the typed text stays and no
    // suggestionAccepted is sent.
    void enterWithNothingHighlighted_data()
    {
        QTest::addColumn<bool>("picksFirst");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("taken");
        QTest::newRow("a free box keeps the typed text") << false << "for"
                                                         << "";
        QTest::newRow("a whole-name box takes the first suggestion") << true << "a"
                                                                     << "Apollo Hospital";
        // The whole name typed in capitals leaves one match, and its spelling in the list replaces
        // the typed one.
        QTest::newRow("a whole-name box takes the name the text spells, in its own case")
            << true << "APOLLO CLINIC"
            << "apollo clinic";
    }
    void enterWithNothingHighlighted()
    {
        QFETCH(bool, picksFirst);
        QFETCH(QString, typed);
        QFETCH(QString, taken);
        box->setEnterPicksFirst(picksFirst);
        QSignalSpy accepted(box, &NameBox::suggestionAccepted);
        QSignalSpy entered(box, &QLineEdit::returnPressed);
        QTest::keyClicks(box, typed);
        QVERIFY(box->isDropDownOpen());
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!box->isDropDownOpen());
        QCOMPARE(box->text(), taken.isEmpty() ? typed : taken);
        QCOMPARE(accepted.size(), taken.isEmpty() ? 0 : 1);
        // Enter then does what Enter does in the box: the screen's search.
        QCOMPARE(entered.size(), 1);
    }

    // Row 1 under "m" is Manipal Hospital, since M S Ramaiah sorts first. The click goes to the
    // viewport because visualRect gives viewport coordinates, and the box must still hold the
    // focus afterwards.
    void aTapOnASuggestionAcceptsIt()
    {
        QSignalSpy accepted(box, &NameBox::suggestionAccepted);
        QTest::keyClicks(box, QStringLiteral("m"));
        QListView* dropDown = box->dropDown();
        const QRect second = dropDown->visualRect(names->index(1));
        QTest::mouseClick(dropDown->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(box->text(), QStringLiteral("Manipal Hospital"));
        QVERIFY(!box->isDropDownOpen());
        QCOMPARE(accepted.size(), 1);
        QVERIFY(box->hasFocus());
    }

    void closesWithoutAccepting_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("Tab") << QStringLiteral("tab");
        QTest::newRow("press outside") << QStringLiteral("press");
        QTest::newRow("focus loss") << QStringLiteral("focus");
    }
    // Each way out must close the drop-down at once, with no waiting, and leave the typed "a" as
    // it was. A way not named in the conditions falls through to moving the focus.
    void closesWithoutAccepting()
    {
        QFETCH(QString, how);
        QSignalSpy accepted(box, &NameBox::suggestionAccepted);
        QTest::keyClicks(box, QStringLiteral("a"));
        QVERIFY(box->isDropDownOpen());
        if (how == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (how == QLatin1String("tab"))
            QTest::keyClick(box, Qt::Key_Tab);
        else if (how == QLatin1String("press"))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            other->setFocus();
        QVERIFY(!box->isDropDownOpen());
        QCOMPARE(box->text(), QStringLiteral("a"));
        QCOMPARE(accepted.size(), 0);
    }

    void aBackKeyClosesTheSuggestionsBeforeItGoesBack_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("device back key") << int(Qt::Key_Back);
    }
    // The same key is pressed twice. The first press is used up by the open drop-down and must not
    // reach the BackKeys handler; the second finds it closed and counts as one step back.
    void aBackKeyClosesTheSuggestionsBeforeItGoesBack()
    {
        QFETCH(int, key);
        int backs = 0;
        new BackKeys(window.get(), [&backs] {
            ++backs;
            return true;
        });
        QTest::keyClicks(box, QStringLiteral("a"));
        QVERIFY(box->isDropDownOpen());
        QTest::keyClick(box, Qt::Key(key));
        QVERIFY(!box->isDropDownOpen());
        QCOMPARE(backs, 0);
        QCOMPARE(box->text(), QStringLiteral("a"));
        QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(backs, 1);
    }

    // The model keeps its first, unsorted order, which shows that no filter ran: filtering by
    // "Fortis" would have left a single name.
    void settingTheTextInCodeNeitherFiltersNorOpens()
    {
        box->setText(QStringLiteral("Fortis"));
        QVERIFY(!box->isDropDownOpen());
        QCOMPARE(names->stringList(), hospitals);
    }

    // A list as large as a national directory's is filtered on a worker thread: the same names
    // in the same order, the latest text's only.
    void aLargeListGivesTheNamesASmallOneWould()
    {
        const QStringList all = manyNames();
        names->setStringList(all);
        // Waits for the text, then the list, then the drop-down, as the result comes later from
        // the worker. A failed QTRY inside this lambda returns from the lambda only, so the test
        // checks currentTestFailed after each step to stop.
        const auto step = [&](const QString& typed) {
            QTRY_COMPARE(box->text(), typed);
            QTRY_COMPARE(names->stringList(), startingWith(all, typed));
            QTRY_COMPARE(box->isDropDownOpen(), !typed.isEmpty() && !names->stringList().isEmpty());
        };
        QTest::keyClick(box, Qt::Key_A);
        step(QStringLiteral("a"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(names->stringList().size() > 1000);
        QCOMPARE(shownRows(), names->stringList());
        // Typed faster than each filter ends.
        QTest::keyClicks(box, QStringLiteral("pollo 1"));
        step(QStringLiteral("apollo 1"));
        if (QTest::currentTestFailed())
            return;
        // The first Backspace takes the 1 and the second the space, so the filter has to widen
        // again from a shorter list.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace);
        step(QStringLiteral("apollo"));
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(box, QStringLiteral("x"));
        step(QStringLiteral("apollox"));
        if (QTest::currentTestFailed())
            return;
        // The key replaces the selected text, so the box goes straight from "apollox", which
        // matches nothing, to "m".
        box->selectAll();
        QTest::keyClick(box, Qt::Key_M);
        step(QStringLiteral("m"));
        if (QTest::currentTestFailed())
            return;

        // Refilled under the text, and cleared: every name again, in order.
        const QStringList fewer = all.mid(0, all.size() / 2);
        names->setStringList(fewer);
        QTRY_COMPARE(names->stringList(), startingWith(fewer, QStringLiteral("m")));
        QTest::keyClick(box, Qt::Key_Backspace);
        QTRY_COMPARE(names->stringList(), startingWith(fewer, QString()));
        QTRY_VERIFY(!box->isDropDownOpen());

        // Refilled while the empty text's filter runs: the new names stand, as given.
        QTest::keyClick(box, Qt::Key_F);
        QTest::keyClick(box, Qt::Key_Backspace);
        const QStringList others = all.mid(all.size() / 2);
        names->setStringList(others);
        // Lets a late result finish and be delivered before the list is compared. The plain
        // QCOMPARE matters: a QTRY would pass at once, before an outdated result could overwrite
        // the new names.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(names->stringList(), others);
    }

private:
    // Names in no order, starting with letters of either case.
    static QStringList manyNames()
    {
        const QStringList starts
            = {QStringLiteral("Apollo"), QStringLiteral("apollo"), QStringLiteral("Manipal"),
                QStringLiteral("manipal"), QStringLiteral("Fortis"), QStringLiteral("Ärztehaus")};
        QStringList made;
        // The starts cycle in order, as i * 7 % 6 equals i % 6. The numbers are scattered but do
        // not repeat, since 7919 and 50021 share no factor and i stays below 50021: the list
        // begins "Apollo 0", "apollo 7919", "Manipal 15838". A third of the names therefore start
        // with an "a" of either case.
        for (int i = 0; i < 50000; ++i)
            made.append(QStringLiteral("%1 %2")
                            .arg(starts.at(i * 7 % starts.size()))
                            .arg(i * 7919 % 50021));
        return made;
    }

    // Works out the expected list separately from the box: sort by character code, then keep the
    // names that start with the text in either case. Empty text keeps every name. The list is
    // taken by value because it is sorted in place.
    static QStringList startingWith(QStringList all, const QString& text)
    {
        std::sort(all.begin(), all.end());
        QStringList kept;
        for (const QString& name : all) {
            if (name.startsWith(text, Qt::CaseInsensitive))
                kept.append(name);
        }
        return kept;
    }

    // Reads through the drop-down's own model, so comparing it with names shows that the view and
    // the shared list agree.
    QStringList shownRows() const
    {
        QStringList rows;
        const QAbstractItemModel* model = box->dropDown()->model();
        for (int i = 0; i < model->rowCount(); ++i)
            rows.append(model->index(i, 0).data().toString());
        return rows;
    }

    std::unique_ptr<QStringListModel> names;
    std::unique_ptr<QWidget> window;
    // This and the two pointers below are children of the window, which deletes them; they are
    // valid from init to cleanup.
    NameBox* box = nullptr;
    QLineEdit* other = nullptr;
    QPushButton* button = nullptr;
};

QTEST_MAIN(TestNameBox)
#include "tst_namebox.moc"
