// The compact forms a read keeps a directory's texts in: blocks of texts, a pool of repeated
// texts shared by several reading threads, and facility texts held as numbers. Each must read,
// compare and change exactly as an ordinary QString would.

#include "Models/FacilityText.h"
#include "Models/HospitalEntry.h"
#include "Services/TextArena.h"
#include "Services/TextPool.h"

#include <QSet>
#include <QTest>
#include <QVariant>
#include <memory>
#include <thread>
#include <vector>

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
        QTest::newRow("a leading byte order mark") << QByteArray("\xef\xbb\xbf"
                                                                 "Apollo");
        QTest::newRow("a stray continuation byte") << QByteArray("Bad \x80 byte");
        QTest::newRow("cut off mid letter") << QByteArray("Cut \xe0\xa4");
        QTest::newRow("an overlong form") << QByteArray("Over\xc0\xaflong");
        QTest::newRow("a null inside") << QByteArray("Nul\0inside", 10);
        QTest::newRow("one letter") << QByteArray("x");
        QTest::newRow("longer than a block holds")
            << QByteArray(5000, 'a') + QByteArray("\xc3\xa9");
    }
    void aTextReadsAsFromUtf8Would()
    {
        QFETCH(QByteArray, utf8);
        TextArena arena;
        // Texts before and after, so that each one lies inside a block, not at its start.
        const QString before = arena.text("before", 6);
        const QString text = arena.text(utf8.constData(), utf8.size());
        const QString after = arena.text("after", 5);
        const QString expected = QString::fromUtf8(utf8);
        QCOMPARE(text, expected);
        QCOMPARE(text.size(), expected.size());
        QCOMPARE(before, QStringLiteral("before"));
        QCOMPARE(after, QStringLiteral("after"));
        // What C-style readers of the text see ends where the text ends.
        QCOMPARE(QString(reinterpret_cast<const QChar*>(text.utf16())),
            QString(reinterpret_cast<const QChar*>(expected.utf16())));
        QCOMPARE(text.utf16()[text.size()], u'\0');
    }

    void noTextAndAnEmptyTextStayApart()
    {
        TextArena arena;
        QVERIFY(arena.text(nullptr, 0).isNull());
        const QString empty = arena.text("", 0);
        QVERIFY(empty.isEmpty());
        QVERIFY(!empty.isNull());
    }

    void changingATextLeavesItsNeighboursAsTheyWere()
    {
        TextArena arena;
        QString first = arena.text("Apollo", 6);
        QString second = arena.text("Manipal", 7);
        const QString third = arena.text("Narayana", 8);
        first.append(QStringLiteral(" Hospitals"));
        second[0] = u'X';
        second.prepend(QStringLiteral(">> "));
        QCOMPARE(first, QStringLiteral("Apollo Hospitals"));
        QCOMPARE(second, QStringLiteral(">> Xanipal"));
        QCOMPARE(third, QStringLiteral("Narayana"));
        QCOMPARE(
            QString(reinterpret_cast<const QChar*>(third.utf16())), QStringLiteral("Narayana"));
    }

    void aTextOutlivesItsArenaAndItsNeighbours()
    {
        auto arena = std::make_unique<TextArena>();
        std::vector<QString> texts;
        for (int index = 0; index < 5000; ++index) {
            const QByteArray utf8 = QByteArray("Hospital ") + QByteArray::number(index);
            texts.push_back(arena->text(utf8.constData(), utf8.size()));
        }
        arena.reset();
        QString last = texts.back();
        texts.clear();
        // Now the only user of its block: it may grow in place, and still reads right.
        last.append(QStringLiteral(" (east wing)"));
        QCOMPARE(last, QStringLiteral("Hospital 4999 (east wing)"));
        last.squeeze();
        QCOMPARE(last, QStringLiteral("Hospital 4999 (east wing)"));
    }

    void textsReadOnOneThreadAreSafeToDropOnAnother()
    {
        std::vector<QString> texts;
        std::thread reader([&texts] {
            TextArena arena;
            for (int index = 0; index < 20000; ++index) {
                const QByteArray utf8 = QByteArray("Clinic ") + QByteArray::number(index);
                texts.push_back(arena.text(utf8.constData(), utf8.size()));
            }
        });
        reader.join();
        // Copies dropped on two threads at once: the blocks count their users safely.
        std::vector<QString> copies = texts;
        std::thread dropper([&copies] { copies.clear(); });
        texts.resize(10);
        dropper.join();
        QCOMPARE(texts.at(9), QStringLiteral("Clinic 9"));
    }

    void aPoolKeepsOneCopyOfEachTextForAllItsReaders()
    {
        TextPool pool;
        const QByteArray departments[] = {"Type=Cardiology&Doctor=Dr. A. Rao",
            "Type=Neurology&Doctor=Dr. M. Iyer", "Type=Oncology&Doctor=Dr. S. Menon"};
        constexpr int readers = 4;
        std::vector<std::vector<QString>> read(readers);
        std::vector<std::thread> threads;
        for (int reader = 0; reader < readers; ++reader) {
            threads.emplace_back([&pool, &departments, &texts = read[reader]] {
                TextArena distinct;
                for (int row = 0; row < 3000; ++row) {
                    const QByteArray& text = departments[row % 3];
                    texts.push_back(pool.text(text.constData(), int(text.size()), distinct));
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QSet<const QChar*> copies;
        for (const std::vector<QString>& texts : read) {
            for (int row = 0; row < int(texts.size()); ++row) {
                QCOMPARE(texts[row], QString::fromUtf8(departments[row % 3]));
                copies.insert(texts[row].constData());
            }
        }
        QCOMPARE(copies.size(), 3);
    }

    void aPoolOfMostlyDistinctTextsStopsPoolingAndStillReadsRight()
    {
        TextPool pool;
        TextArena distinct;
        for (int row = 0; row < 40000; ++row) {
            const QByteArray text = QByteArray("Type=Ward ") + QByteArray::number(row);
            QCOMPARE(
                pool.text(text.constData(), int(text.size()), distinct), QString::fromUtf8(text));
        }
        const QByteArray again("Type=Ward 7");
        QCOMPARE(pool.text(again.constData(), int(again.size()), distinct),
            QStringLiteral("Type=Ward 7"));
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
        QVERIFY(text == facility);
        QVERIFY(facility == FacilityText(QString(text)));
        QVERIFY(!(facility == QStringLiteral("maybe")));
        QVERIFY(facility != FacilityText(QStringLiteral("maybe")));
        QCOMPARE(QVariant(facility), QVariant(text));
        QCOMPARE(FacilityText(QStringLiteral("")), FacilityText());
    }

    void entriesDifferingOnlyInAFacilityDiffer()
    {
        HospitalEntry withPharmacy;
        withPharmacy.pharmacy = QStringLiteral("yes");
        HospitalEntry without = withPharmacy;
        QCOMPARE(without, withPharmacy);
        without.pharmacy = QStringLiteral("no");
        QVERIFY(!(without == withPharmacy));
        QCOMPARE(QString(without.pharmacy), QStringLiteral("no"));
        QCOMPARE(QString(withPharmacy.pharmacy), QStringLiteral("yes"));
    }

    void facilityTextsMadeOnManyThreadsAgree()
    {
        std::vector<std::vector<FacilityText>> made(4);
        std::vector<std::thread> threads;
        for (auto& texts : made) {
            threads.emplace_back([&texts] {
                for (int index = 0; index < 2000; ++index)
                    texts.push_back(FacilityText(QStringLiteral("flag %1").arg(index % 50)));
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (const auto& texts : made) {
            for (int index = 0; index < 2000; ++index) {
                QCOMPARE(texts[index], made.front()[index]);
                QCOMPARE(static_cast<const QString&>(texts[index]),
                    QStringLiteral("flag %1").arg(index % 50));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestSharedTexts)
#include "tst_sharedtexts.moc"
