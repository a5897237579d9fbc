// The compact forms a read keeps a directory's texts in: UTF-8 blocks shared by the entries
// that point into them, a pool of the texts that repeat, and facility texts held as numbers.
// Each must read, compare and change exactly as an ordinary QString would.

#include "Models/EntryTextWriter.h"
#include "Models/EntryTexts.h"
#include "Models/FacilityText.h"
#include "Models/HospitalEntry.h"

#include <QSet>
#include <QTest>
#include <QVariant>
#include <memory>
#include <thread>
#include <vector>

namespace {
// The five texts of a made-up hospital, each different from the others.
struct Made
{
    QByteArray name, address, website, imgUrl, dept;

    // The order in the braces is the order of the EntryTexts fields: compareTexts reads the same
    // five back by field and expects each member in its own place.
    EntryTexts::Utf8 utf8() const { return {name, address, website, imgUrl, dept}; }
};

Made hospital(int index)
{
    const QByteArray number = QByteArray::number(index);
    return {"Clinic " + number, number + " Temple Street", "www.clinic-" + number + ".example",
        "Assets/hosp_" + QByteArray::number(index % 5) + ".jpg",
        "Type=Ward " + QByteArray::number(index % 40) + "&Doctor=Dr. A. Rao"};
}

// A QCOMPARE that fails here returns from this helper alone. The test is marked as failed, but its
// caller carries on with the next line.
void compareTexts(const EntryTexts& texts, const Made& made)
{
    QCOMPARE(texts.text(EntryTexts::name), QString::fromUtf8(made.name));
    QCOMPARE(texts.text(EntryTexts::address), QString::fromUtf8(made.address));
    QCOMPARE(texts.text(EntryTexts::website), QString::fromUtf8(made.website));
    QCOMPARE(texts.text(EntryTexts::imgUrl), QString::fromUtf8(made.imgUrl));
    QCOMPARE(texts.text(EntryTexts::dept), QString::fromUtf8(made.dept));
}
} // namespace

class TestSharedTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aTextReadsAsFromUtf8Would_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("ascii") << QByteArray("Kestrel Path Medical College 161443");
        QTest::newRow("two-byte letters") << QByteArray("Cl\xc3\xadnica S\xc3\xa3o Jos\xc3\xa9");
        QTest::newRow("devanagari") << QByteArray("\xe0\xa4\x85\xe0\xa4\xb8\xe0\xa5\x8d");
        QTest::newRow("above the basic plane") << QByteArray("Ward \xf0\x9f\x8f\xa5 east");
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // A of "Apollo" is one.
        QTest::newRow("a leading byte order mark") << QByteArray("\xef\xbb\xbf"
                                                                 "Apollo");
        QTest::newRow("a stray continuation byte") << QByteArray("Bad \x80 byte");
        QTest::newRow("cut off mid letter") << QByteArray("Cut \xe0\xa4");
        QTest::newRow("an overlong form") << QByteArray("Over\xc0\xaflong");
        // The length is given because the constructor would otherwise stop at the null: three
        // letters, the null and six letters make 10.
        QTest::newRow("a null inside") << QByteArray("Nul\0inside", 10);
        QTest::newRow("one letter") << QByteArray("x");
        QTest::newRow("empty") << QByteArray();
        // 70000 one-byte letters and one two-byte letter: 70002 bytes that read as 70001
        // characters, with the one letter that is not ASCII at the very end.
        QTest::newRow("longer than a block holds")
            << QByteArray(70000, 'a') + QByteArray("\xc3\xa9");
    }
    void aTextReadsAsFromUtf8Would()
    {
        QFETCH(QByteArray, utf8);
        // QString::fromUtf8 sets the standard for the malformed rows too, so whatever it puts in
        // place of a bad byte is what text() must give.
        const QString expected = QString::fromUtf8(utf8);
        EntryTextWriter writer;
        // Every field, with neighbours before and after it in the same block; twice, so that
        // a pooled copy is read too.
        for (int field = 0; field < EntryTexts::fieldCount; ++field) {
            for (int time = 0; time < 2; ++time) {
                const EntryTexts before = writer.add({"before", {}, {}, {}, "b"});
                // Short fillers that differ from one another, so that a field read from the wrong
                // place shows up as the wrong letter.
                EntryTexts::Utf8 texts {"n", "a", "w", "i", "d"};
                texts[field] = utf8;
                const EntryTexts written = writer.add(texts);
                const EntryTexts after = writer.add({"after", {}, {}, {}, "c"});
                QCOMPARE(written.text(EntryTexts::Field(field)), expected);
                QCOMPARE(written.text(EntryTexts::Field(field)).size(), expected.size());
                // The bytes themselves must come back as they were given, even where they are
                // malformed and text() has to put something else in their place.
                QCOMPARE(written.utf8(EntryTexts::Field(field)), QByteArrayView(utf8));
                QCOMPARE(before.text(EntryTexts::name), QStringLiteral("before"));
                QCOMPARE(after.text(EntryTexts::name), QStringLiteral("after"));
                QCOMPARE(after.text(EntryTexts::dept), QStringLiteral("c"));
                // Texts kept by a writer must equal texts built on their own from the same bytes,
                // wherever the two are stored.
                QCOMPARE(written, EntryTexts(texts));
            }
        }
        // The same without a writer: one text in two neighbouring fields and nothing in the other
        // three.
        QCOMPARE(EntryTexts({utf8, utf8, {}, {}, {}}).text(EntryTexts::address), expected);
    }

    void manyEntriesReadTheirOwnTexts()
    {
        EntryTextWriter writer;
        std::vector<EntryTexts> written;
        for (int index = 0; index < 5000; ++index)
            written.push_back(writer.add(hospital(index).utf8()));
        // Read back after the last add, so that an entry made early must still be good once the
        // writer has gone on to hold thousands more.
        for (int index = 0; index < 5000; ++index)
            compareTexts(written[std::size_t(index)], hospital(index));
        // The departments and pictures repeat: each distinct one is kept once.
        QSet<const char*> departments;
        QSet<const char*> pictures;
        for (const EntryTexts& texts : written) {
            // A set of const char* compares addresses, not letters. Two equal departments stored
            // in two places would count twice, so a size of 40 shows that the 5000 entries share
            // 40 stored texts.
            departments.insert(texts.utf8(EntryTexts::dept).data());
            pictures.insert(texts.utf8(EntryTexts::imgUrl).data());
        }
        QCOMPARE(departments.size(), 40);
        QCOMPARE(pictures.size(), 5);
    }

    void aColumnOfMostlyDistinctTextsStopsPoolingAndStillReadsRight()
    {
        EntryTextWriter writer;
        std::vector<EntryTexts> written;
        for (int row = 0; row < 40000; ++row) {
            // 39000 different texts in 40000 rows: rows 39000 to 39999 repeat the texts of rows 0
            // to 999. Those late repeats must read right whether or not they are still shared.
            const QByteArray dept = "Type=Ward " + QByteArray::number(row % 39000);
            written.push_back(writer.add({"n", {}, {}, {}, dept}));
        }
        for (int row = 0; row < 40000; ++row) {
            QCOMPARE(written[std::size_t(row)].text(EntryTexts::dept),
                QStringLiteral("Type=Ward %1").arg(row % 39000));
        }
    }

    void changingATextLeavesItsNeighboursAndCopiesAsTheyWere()
    {
        EntryTextWriter writer;
        const EntryTexts first = writer.add(hospital(1).utf8());
        EntryTexts second = writer.add(hospital(2).utf8());
        const EntryTexts third = writer.add(hospital(3).utf8());
        // Taken before the change, so it points at the same stored texts as second. A set() that
        // wrote into the shared block would show in this copy.
        const EntryTexts copy = second;
        second.set(EntryTexts::address, QStringLiteral(">> Xanipal"));
        Made changed = hospital(2);
        changed.address = ">> Xanipal";
        compareTexts(second, changed);
        compareTexts(copy, hospital(2));
        compareTexts(first, hospital(1));
        compareTexts(third, hospital(3));
        QVERIFY(!(second == copy));
        // A changed entry equals one built afresh with the new address, so the way it came by its
        // texts plays no part in comparing.
        QCOMPARE(second, EntryTexts(changed.utf8()));
    }

    void entriesOutliveTheirWriterAndAreSafeToDropOnAnotherThread()
    {
        std::vector<EntryTexts> texts;
        std::thread reader([&texts] {
            // The writer is destroyed when the thread's function ends. From then on the entries in
            // the outer vector are what keeps the blocks alive.
            auto writer = std::make_unique<EntryTextWriter>();
            for (int index = 0; index < 20000; ++index)
                texts.push_back(writer->add(hospital(index).utf8()));
        });
        // The vector has no lock of its own; joining first makes what the thread wrote visible
        // here and rules out both threads using it at once.
        reader.join();
        // Copies dropped on two threads at once: the blocks count their users safely.
        std::vector<EntryTexts> copies = texts;
        // Each thread works on its own vector, so the blocks behind the entries are what the two
        // have in common.
        std::thread dropper([&copies] { copies.clear(); });
        // Entries 0 to 9 stay, and the last of them is read once the other thread has let go of
        // its copies.
        texts.resize(10);
        dropper.join();
        compareTexts(texts.at(9), hospital(9));
    }

    void anEntryReadsAndComparesItsTextsAsFields()
    {
        HospitalEntry::Fields fields;
        fields.id = 3;
        fields.name = QStringLiteral("Ωmega");
        fields.website = QStringLiteral("www.omega.example");
        fields.imgUrl = QStringLiteral("Assets/hosp_1.jpg");
        fields.dept = QStringLiteral("Type=A&Doctor=B");
        HospitalEntry built(fields);
        QCOMPARE(built.name(), fields.name);
        // The address was left unset in the fields and must read as an empty text.
        QCOMPARE(built.address(), QString());
        QCOMPARE(built.website(), fields.website);
        QCOMPARE(built.imgUrl(), fields.imgUrl);
        QCOMPARE(built.dept(), fields.dept);
        EntryTextWriter writer;
        HospitalEntry read;
        read.id = 3;
        // The first two bytes are the UTF-8 form of the Greek capital that begins the name above,
        // so both entries hold the same name by different routes.
        read.setTexts(writer.add(
            {"\xce\xa9mega", {}, "www.omega.example", "Assets/hosp_1.jpg", "Type=A&Doctor=B"}));
        QCOMPARE(read, built);
        // One field is replaced after the entry took its texts from a writer; the name beside it
        // must still read as before.
        read.setDept(QStringLiteral("Type=C"));
        QVERIFY(!(read == built));
        QCOMPARE(read.dept(), QStringLiteral("Type=C"));
        QCOMPARE(read.name(), fields.name);
    }

    void aFacilityTextReadsAndComparesAsItsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("yes") << QStringLiteral("yes");
        QTest::newRow("no") << QStringLiteral("no");
        QTest::newRow("anything else") << QStringLiteral("Oui, 24 h");
        QTest::newRow("empty") << QString();
    }
    void aFacilityTextReadsAndComparesAsItsText()
    {
        QFETCH(QString, text);
        const FacilityText facility(text);
        const QString& read = facility;
        QCOMPARE(read, text);
        QVERIFY(facility == text);
        // Tried both ways round, since the two orders may resolve to different comparison
        // operators.
        QVERIFY(text == facility);
        QVERIFY(facility == FacilityText(QString(text)));
        QVERIFY(!(facility == QStringLiteral("maybe")));
        QVERIFY(facility != FacilityText(QStringLiteral("maybe")));
        QCOMPARE(QVariant(facility), QVariant(text));
        // An empty text and one that was not set count as the same.
        QCOMPARE(FacilityText(QStringLiteral("")), FacilityText());
    }

    void entriesDifferingOnlyInAFacilityDiffer()
    {
        HospitalEntry withPharmacy;
        withPharmacy.pharmacy = QStringLiteral("yes");
        // A copy, changed below. The last two checks see to it that the change reached the copy
        // and left the original at "yes".
        HospitalEntry without = withPharmacy;
        QCOMPARE(without, withPharmacy);
        without.pharmacy = QStringLiteral("no");
        QVERIFY(!(without == withPharmacy));
        QCOMPARE(QString(without.pharmacy), QStringLiteral("no"));
        QCOMPARE(QString(withPharmacy.pharmacy), QStringLiteral("yes"));
    }

    void facilityTextsMadeOnManyThreadsAgree()
    {
        // Sized before the threads start and not resized after, so the reference each thread holds
        // to its own inner vector stays good without a lock.
        std::vector<std::vector<FacilityText>> made(4);
        std::vector<std::thread> threads;
        for (auto& texts : made) {
            threads.emplace_back([&texts] {
                // 50 texts, each made 40 times by each of the four threads, so that several
                // threads are likely to meet the same new text at once.
                for (int index = 0; index < 2000; ++index)
                    texts.push_back(FacilityText(QStringLiteral("flag %1").arg(index % 50)));
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (const auto& texts : made) {
            for (int index = 0; index < 2000; ++index) {
                // Compared with the first thread's value and then with the text itself: values
                // that agreed but read as the wrong text would pass the first check alone.
                QCOMPARE(texts[index], made.front()[index]);
                QCOMPARE(static_cast<const QString&>(texts[index]),
                    QStringLiteral("flag %1").arg(index % 50));
            }
        }
    }
};

// Nothing here draws, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestSharedTexts)
#include "tst_sharedtexts.moc"
