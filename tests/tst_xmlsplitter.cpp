/*
 * Checks that XmlEntrySplitter, which hands out a root's children one at a time, agrees with
 * pugixml parsing the same bytes in one go. Both readings are reduced to a list of strings, the
 * root's name followed by one description per child element, or the single item "invalid", so that
 * plain list comparison decides. The comparison runs over hand-written rows, fixture files and
 * thousands of randomly damaged copies of the shipped directory, with various piece sizes. A
 * separate test pins the offset carried by the error for an unclosed root. pugixml serves as the
 * reference for what counts as valid.
 */
#include "Services/XmlEntrySplitter.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QTest>
#include <array>
#include <limits>
#include <pugixml.hpp>
#include <random>

namespace {

// Both readings must parse with the same flags, or their descriptions would differ for reasons
// unrelated to the splitting. Trimming removes blanks around text, so indentation doesn't reach
// the descriptions.
constexpr unsigned parseFlags = pugi::parse_default | pugi::parse_trim_pcdata;

// An element as a reader sees it: its name, its attributes and its descendants' texts.
QString describe(const pugi::xml_node& element)
{
    QString text = QString::fromUtf8(element.name());
    for (const pugi::xml_attribute& attribute : element.attributes())
        text += QStringLiteral(" @%1=%2").arg(
            QString::fromUtf8(attribute.name()), QString::fromUtf8(attribute.value()));
    // Recursion keeps nesting and order visible: <h><h>in</h>out</h> becomes h [h 'in'] 'out'.
    // CDATA and ordinary text are written alike, and other node types are skipped.
    for (const pugi::xml_node& node : element.children()) {
        if (node.type() == pugi::node_element)
            text += QStringLiteral(" [%1]").arg(describe(node));
        else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += QStringLiteral(" '%1'").arg(QString::fromUtf8(node.value()));
    }
    return text;
}

// The root's name and each child element, or "invalid", read from the whole document.
QStringList wholeDocument(QByteArray text)
{
    // Parsing in place writes into the buffer, and the tree keeps pointing into it. Taking text by
    // value protects the caller's bytes, and the parameter outlives the document. Everything
    // returned is copied into QString first.
    pugi::xml_document document;
    if (!document.load_buffer_inplace(text.data(), size_t(text.size()), parseFlags))
        return {QStringLiteral("invalid")};
    const pugi::xml_node root = document.document_element();
    QStringList read {QString::fromUtf8(root.name())};
    // Text directly under the root is left out, because the splitter hands out elements only.
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() == pugi::node_element)
            read.append(describe(child));
    }
    return read;
}

// The same, read one child at a time, the text read pieceSize bytes at a time.
QStringList childByChild(QByteArray text, qsizetype pieceSize = XmlEntrySplitter::defaultPieceSize)
{
    QBuffer source(&text);
    source.open(QIODevice::ReadOnly);
    // The constructor stands inside the try block too, so markup refused before the first child
    // also ends as "invalid".
    try {
        XmlEntrySplitter splitter(source, std::numeric_limits<qint64>::max(), pieceSize);
        QStringList read {QString::fromUtf8(splitter.rootName().toByteArray())};
        // An empty view marks the end of the children. It can't be confused with a child, since
        // even <h/> has bytes.
        for (QByteArrayView child = splitter.nextChild(); !child.isEmpty();
             child = splitter.nextChild()) {
            // The in-place parser needs a writable buffer, so the view is copied before parsing.
            QByteArray piece = child.toByteArray();
            pugi::xml_document document;
            if (!document.load_buffer_inplace(piece.data(), size_t(piece.size()), parseFlags))
                return {QStringLiteral("invalid")};
            read.append(describe(document.document_element()));
        }
        return read;
    } catch (const XmlEntrySplitter::Malformed&) {
        // Children already read are dropped, matching wholeDocument, which gives no partial list
        // for a refused text.
        return {QStringLiteral("invalid")};
    }
}

// A file that can't be opened gives empty text, which parses as invalid, so a row expecting a
// valid file fails instead of passing unnoticed.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for its
// namesake and isn't run as a test itself.
class TestXmlSplitter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsAsTheWholeDocument_data();
    void readsAsTheWholeDocument();
    void reportsWhereTheRootIsLeftOpen_data();
    void reportsWhereTheRootIsLeftOpen();
    void mutatedShippedFilesReadAsTheWholeDocument();
};

void TestXmlSplitter::readsAsTheWholeDocument_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("shipped directory") << readFile(QStringLiteral(":/Assets/data.xml")) << true;
    for (const char* name :
        {"ampersands.xml", "broken.xml", "comments.xml", "duplicate_id.xml", "facilities.xml",
            "missing_elements.xml", "phones.xml", "whitespace.xml", "wrong_root.xml"})
        QTest::newRow(name) << readFile(fixture(QString::fromLatin1(name)))
                            << (qstrcmp(name, "broken.xml") != 0);
    QTest::newRow("empty text") << QByteArray() << false;
    QTest::newRow("only blanks") << QByteArray("  \n ") << false;
    // The root is the first element of the document, so loose text ahead of it is passed over.
    QTest::newRow("text before the root") << QByteArray("abc<m><h>1</h></m>") << true;
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf<m><h>1</h></m>") << true;
    QTest::newRow("declaration, comment and doctype with a subset") << QByteArray(
        "<?xml version=\"1.0\"?><!-- c --><!DOCTYPE m [<!ENTITY x 'a>b'>]>"
        "<m><h>1</h></m>") << true;
    QTest::newRow("comment holding a child's tags")
        << QByteArray("<m><!-- <h>no</h> --><h>1</h></m>") << true;
    QTest::newRow("CDATA holding an end tag")
        << QByteArray("<m><h><![CDATA[</h></m>]]></h><h>2</h></m>") << true;
    QTest::newRow("instruction holding a tag") << QByteArray("<m><h><?p <h> ?>1</h></m>") << true;
    QTest::newRow("attribute holding > and quotes")
        << QByteArray("<m><h a=\"x>y\" b='\"'>1</h></m>") << true;
    QTest::newRow("empty child and nested namesakes")
        << QByteArray("<m><h/><h><h>in</h>out</h> <h  /></m>") << true;
    // Expected to read as m, h '1', h '2': the letters a, b and c appear in neither list.
    QTest::newRow("text between children") << QByteArray("<m>a<h>1</h>b<h>2</h>c</m>") << true;
    QTest::newRow("empty root") << QByteArray("<m/>") << true;
    QTest::newRow("root closed with blanks") << QByteArray("<m><h>1</h></m  >") << true;
    QTest::newRow("end tag of another name") << QByteArray("<m><h>1</h></n>") << false;
    QTest::newRow("child left open") << QByteArray("<m><h>1</m>") << false;
    QTest::newRow("root left open") << QByteArray("<m><h>1</h>") << false;
    QTest::newRow("stray end tag after the root") << QByteArray("<m/></m>") << false;
    // Just the first top-level element is read, so x must not show up as a child or as an error.
    QTest::newRow("element after the root") << QByteArray("<m><h>1</h></m><x/>") << true;
    QTest::newRow("unfinished comment") << QByteArray("<m><h>1</h><!-- </m>") << false;
    QTest::newRow("unfinished attribute") << QByteArray("<m><h a=\"1>2</h></m>") << false;
    QTest::newRow("unknown markup") << QByteArray("<m><h>1<!x>2</h></m>") << false;
    QTest::newRow("bare ampersand") << QByteArray("<m><h>Type=a|b&Doctor=c</h></m>") << true;
    QTest::newRow("NUL byte between entries")
        << QByteArray("<m><h>1</h>\n\0\n<h>2</h></m>", 24) << false;
    // The length is passed explicitly because the constructor would otherwise stop at the first
    // NUL and give empty text. Here it is 1 + 3 + 8 + 4 = 16.
    QTest::newRow("NUL byte before the root") << QByteArray("\0<m><h>1</h></m>", 16) << false;
    QTest::newRow("NUL byte in an instruction between entries")
        << QByteArray("<m><h>1</h><?p \0 ?><h>2</h></m>", 30) << false;
    // The parser takes a NUL as the end of the text, so the unfinished tag behind it does no harm
    // once the root is closed.
    QTest::newRow("NUL byte after the root") << QByteArray("<m><h>1</h></m>\0<x", 19) << true;
    // An instruction's target has to begin with a character that can start a name. A blank, a
    // digit and a hyphen can't, and the refusal must come wherever the instruction stands: before,
    // inside or after the root.
    QTest::newRow("instruction without a target between entries")
        << QByteArray("<m><h>1</h><? x?><h>2</h></m>") << false;
    QTest::newRow("instruction whose target starts with a digit")
        << QByteArray("<m><h>1</h><?1x?><h>2</h></m>") << false;
    QTest::newRow("instruction without a target before the root")
        << QByteArray("<? ?><m><h>1</h></m>") << false;
    QTest::newRow("instruction without a target after the root")
        << QByteArray("<m><h>1</h></m><?-?>") << false;
}

void TestXmlSplitter::readsAsTheWholeDocument()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    const QStringList whole = wholeDocument(text);
    // Pins the reference parser's own verdict. Without it, a row meant to be valid would still
    // pass if both readings refused it.
    QCOMPARE(whole.first() != QStringLiteral("invalid"), valid);
    // Read whole, and in pieces that end inside every kind of markup.
    for (const qsizetype pieceSize : {XmlEntrySplitter::defaultPieceSize, qsizetype(1),
             qsizetype(2), qsizetype(3), qsizetype(7), qsizetype(64)})
        QCOMPARE(childByChild(text, pieceSize), whole);
}

// Counted from the start of the text, however much of it was already let go.
void TestXmlSplitter::reportsWhereTheRootIsLeftOpen_data()
{
    QTest::addColumn<qsizetype>("pieceSize");
    QTest::newRow("read whole") << XmlEntrySplitter::defaultPieceSize;
    QTest::newRow("read in pieces of 4 bytes") << qsizetype(4);
}

void TestXmlSplitter::reportsWhereTheRootIsLeftOpen()
{
    QFETCH(qsizetype, pieceSize);
    // The text is 3 + 3 * 8 = 27 bytes long and lacks </m>, so the expected offset is 27. With
    // pieces of 4 bytes that end lies in the seventh piece, which shows that the offset isn't
    // relative to a piece.
    QByteArray text = "<m><h>1</h><h>2</h><h>3</h>";
    QBuffer source(&text);
    source.open(QIODevice::ReadOnly);
    XmlEntrySplitter splitter(source, std::numeric_limits<qint64>::max(), pieceSize);
    // Children come back byte for byte, tags included. All three must be delivered before the
    // missing end tag is reported.
    for (const char* child : {"<h>1</h>", "<h>2</h>", "<h>3</h>"})
        QCOMPARE(splitter.nextChild(), QByteArrayView(child));
    try {
        splitter.nextChild();
        QFAIL("an open root passed");
    } catch (const XmlEntrySplitter::Malformed& error) {
        QCOMPARE(error.offset, text.size());
    }
}

// Random damage to the shipped file, with a fixed seed so that a failure repeats: whatever the
// parser refuses in the whole document, the child-by-child reading refuses too, and whatever it
// accepts reads the same.
void TestXmlSplitter::mutatedShippedFilesReadAsTheWholeDocument()
{
    const QByteArray shipped = readFile(QStringLiteral(":/Assets/data.xml"));
    // Guards the draws below, which need a non-empty text to pick a position from.
    QVERIFY(!shipped.isEmpty());
    // Markup fragments make damage near the grammar's edges far likelier than random bytes would.
    // NUL is built by count, since a "\0" literal would give an empty array.
    static const std::array<QByteArray, 22> pieces
        = {QByteArray("<"), ">", "/", "?", "!", "=", "\"", "'", "&", "-", "[", "]", " ",
            QByteArray(1, '\0'), "<?", "?>", "<!--", "-->", "<![CDATA[", "]]>", "</", "/>"};
    std::mt19937 random(1712);
    // Gives a number from 0 to n - 1, so n must be at least 1. Adding, removing or reordering
    // draws changes the texts of all later rounds.
    const auto below = [&random](qsizetype n) {
        return qsizetype(std::uniform_int_distribution<qint64>(0, n - 1)(random));
    };
    // Counts texts the reference refuses. The final check wants more than 400 and fewer than 3600
    // of the 4000, because a run that was nearly all refusals, or nearly all acceptances, would
    // prove little.
    int refused = 0;
    constexpr int mutations = 4000;
    for (int round = 0; round < mutations; ++round) {
        QByteArray text = shipped;
        const int changes = 1 + int(below(3));
        for (int change = 0; change < changes; ++change) {
            const qsizetype at = below(text.size());
            switch (below(4)) {
            case 0:
                text[at] = char(below(256));
                break;
            case 1:
                text.insert(at, pieces.at(below(qsizetype(pieces.size()))));
                break;
            case 2:
                // Removes 1 to 8 bytes; near the end of the text, fewer are left to remove.
                text.remove(at, 1 + below(8));
                break;
            default:
                // Copies a stretch of up to 16 bytes from elsewhere in the text, which can
                // duplicate or misplace real tags.
                text.insert(at, text.mid(below(text.size()), 1 + below(16)));
                break;
            }
        }
        const QStringList whole = wholeDocument(text);
        if (whole.first() == QStringLiteral("invalid"))
            ++refused;
        // Even rounds use pieces of 1 to 32 bytes, so that boundaries fall inside markup; odd
        // rounds use 4096.
        const QStringList read = childByChild(text, round % 2 == 0 ? 1 + below(32) : 4096);
        if (read != whole) {
            // Percent-encoding makes bytes such as NUL visible while leaving markup readable. The
            // last three values go into one arg call, so a "%3" arising in the encoded text isn't
            // taken for a placeholder.
            QFAIL(qPrintable(
                QStringLiteral("round %1: the whole document reads %2, child by "
                               "child %3; the text:\n%4")
                    .arg(round)
                    .arg(whole.first(), read.first(),
                        QString::fromLatin1(text.toPercentEncoding(" <>/?!=\"'&-[]\n")))));
        }
    }
    // Both kinds of text are met.
    QVERIFY2(refused > mutations / 10 && refused < mutations * 9 / 10,
        qPrintable(QString::number(refused)));
}

// The test class is declared in a source file, so the moc output has to be included here for its
// meta-object to exist.
QTEST_GUILESS_MAIN(TestXmlSplitter)
#include "tst_xmlsplitter.moc"
