#include "Services/XmlEntrySplitter.h"
#include "TestSupport.h"

#include <QFile>
#include <QTest>
#include <pugixml.hpp>

namespace {

constexpr unsigned parseFlags = pugi::parse_default | pugi::parse_trim_pcdata;

// An element as a reader sees it: its name, its attributes and its descendants' texts.
QString describe(const pugi::xml_node& element)
{
    QString text = QString::fromUtf8(element.name());
    for (const pugi::xml_attribute& attribute : element.attributes())
        text += QStringLiteral(" @%1=%2").arg(
            QString::fromUtf8(attribute.name()), QString::fromUtf8(attribute.value()));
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
    pugi::xml_document document;
    if (!document.load_buffer_inplace(text.data(), size_t(text.size()), parseFlags))
        return {QStringLiteral("invalid")};
    const pugi::xml_node root = document.document_element();
    QStringList read {QString::fromUtf8(root.name())};
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() == pugi::node_element)
            read.append(describe(child));
    }
    return read;
}

// The same, read one child at a time.
QStringList childByChild(const QByteArray& text)
{
    try {
        XmlEntrySplitter splitter(text);
        QStringList read {QString::fromUtf8(splitter.rootName().toByteArray())};
        for (QByteArrayView child = splitter.nextChild(); !child.isEmpty();
             child = splitter.nextChild()) {
            QByteArray piece = child.toByteArray();
            pugi::xml_document document;
            if (!document.load_buffer_inplace(piece.data(), size_t(piece.size()), parseFlags))
                return {QStringLiteral("invalid")};
            read.append(describe(document.document_element()));
        }
        return read;
    } catch (const XmlEntrySplitter::Malformed&) {
        return {QStringLiteral("invalid")};
    }
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestXmlSplitter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsAsTheWholeDocument_data();
    void readsAsTheWholeDocument();
    void reportsWhereTheRootIsLeftOpen();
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
    QTest::newRow("text between children") << QByteArray("<m>a<h>1</h>b<h>2</h>c</m>") << true;
    QTest::newRow("empty root") << QByteArray("<m/>") << true;
    QTest::newRow("root closed with blanks") << QByteArray("<m><h>1</h></m  >") << true;
    QTest::newRow("end tag of another name") << QByteArray("<m><h>1</h></n>") << false;
    QTest::newRow("child left open") << QByteArray("<m><h>1</m>") << false;
    QTest::newRow("root left open") << QByteArray("<m><h>1</h>") << false;
    QTest::newRow("stray end tag after the root") << QByteArray("<m/></m>") << false;
    QTest::newRow("element after the root") << QByteArray("<m><h>1</h></m><x/>") << true;
    QTest::newRow("unfinished comment") << QByteArray("<m><h>1</h><!-- </m>") << false;
    QTest::newRow("unfinished attribute") << QByteArray("<m><h a=\"1>2</h></m>") << false;
    QTest::newRow("unknown markup") << QByteArray("<m><h>1<!x>2</h></m>") << false;
    QTest::newRow("bare ampersand") << QByteArray("<m><h>Type=a|b&Doctor=c</h></m>") << true;
}

void TestXmlSplitter::readsAsTheWholeDocument()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    const QStringList whole = wholeDocument(text);
    QCOMPARE(whole.first() != QStringLiteral("invalid"), valid);
    QCOMPARE(childByChild(text), whole);
}

void TestXmlSplitter::reportsWhereTheRootIsLeftOpen()
{
    const QByteArray text = "<m><h>1</h>";
    XmlEntrySplitter splitter(text);
    QCOMPARE(splitter.nextChild(), QByteArrayView("<h>1</h>"));
    try {
        splitter.nextChild();
        QFAIL("an open root passed");
    } catch (const XmlEntrySplitter::Malformed& error) {
        QCOMPARE(error.offset, text.size());
    }
}

QTEST_GUILESS_MAIN(TestXmlSplitter)
#include "tst_xmlsplitter.moc"
