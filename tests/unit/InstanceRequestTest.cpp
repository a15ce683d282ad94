// The single-instance request lines and print answers: each kind written and read back, the
// lines that are malformed, and answers that are not "ok".
#include "InstanceRequest.h"

#include <gtest/gtest.h>

namespace {

using Kind = InstanceRequest::Kind;

// Each request is turned into a line by Line() and read back by Parse(). The kind, path and target
// must come back unchanged. The line must hold no newline, so one request fits on exactly one
// line.
TEST(InstanceRequestTest, EveryRequestReadsBackAsWritten)
{
    // The cases hold text that could clash with the line format: tabs, spaces, a literal "%20", a
    // non-ASCII letter, an empty path and an empty target. "%20c" must come back as those three
    // characters, not as a space, so '%' itself has to be encoded.
    const InstanceRequest requests[] = {
        InstanceRequest::Open(QString()),
        InstanceRequest::Open(QStringLiteral("/home/site/Bay 3 \u00e4.QCF")),
        InstanceRequest::Print(QStringLiteral("/home/a\tb%20c.QCF"), QStringLiteral("PDF:/tmp/out 1.pdf")),
        InstanceRequest::Print(QStringLiteral("/x.QCF"), QString()),
        InstanceRequest::UpdateCheck(),
        InstanceRequest::Device(QStringLiteral("tcp:10.0.0.7:7734")),
        InstanceRequest::Device(QStringLiteral("/dev/tty USB\t0:3")),
    };
    for (const InstanceRequest& r : requests) {
        const QByteArray line = r.Line();
        EXPECT_FALSE(line.contains('\n'));
        const InstanceRequest back = InstanceRequest::Parse(line);
        EXPECT_EQ(back.RequestKind(), r.RequestKind()) << line.constData();
        EXPECT_EQ(back.Path(), r.Path()) << line.constData();
        EXPECT_EQ(back.Target(), r.Target()) << line.constData();
    }
    // These are the exact bytes. A tag line starts with a tab, then the kind word, then
    // tab-separated fields. In "/a b" the slash becomes %2F and the space becomes %20, while the
    // target "P" stays as it is.
    EXPECT_EQ(InstanceRequest::UpdateCheck().Line(), QByteArray("\tcheck-updates"));
    EXPECT_EQ(InstanceRequest::Print(QStringLiteral("/a b"), QStringLiteral("P")).Line(), QByteArray("\tprint\t%2Fa%20b\tP"));
}

// Parse goes by the tag. Any line that is not exactly a tag line is an Open of the whole line as
// its path. A tag line with the wrong number of fields, or with an empty file or address, is
// Malformed. An empty print target, as in "\tprint\t%2Fa\t", is still a valid Print.
TEST(InstanceRequestTest, LinesAreReadByTheirTag)
{
    const struct {
        QByteArray line;
        Kind kind;
        const char* path;
    } cases[] = {
        {"", Kind::Open, ""},
        {"/a/b.QCF", Kind::Open, "/a/b.QCF"},
        {"\tcheck-updates ", Kind::Open, "\tcheck-updates "}, // not the tag: a (strange) file name
        {"\tprint\t", Kind::Malformed, ""},
        {"\tprint\t\tPDF", Kind::Malformed, ""},                // no file
        {"\tprint\t%2Fa\tP\tQ", Kind::Malformed, ""},           // three fields
        {"\tprint\t%2Fa\t", Kind::Print, "/a"},
        {"\tdevice\tcom2%3A5", Kind::Device, "com2:5"},
        {"\tdevice\t", Kind::Malformed, ""},                   // no address
        {"\tdevice\tcom1\tcom2", Kind::Malformed, ""},          // two fields
        {"\tdevice", Kind::Open, "\tdevice"},                    // not the tag
    };
    for (const auto& c : cases) {
        const InstanceRequest r = InstanceRequest::Parse(c.line);
        EXPECT_EQ(r.RequestKind(), c.kind) << c.line.constData();
        EXPECT_EQ(r.Path(), QString::fromUtf8(c.path)) << c.line.constData();
    }
}

TEST(InstanceRequestTest, AnswersSayWhetherThePrintWorked)
{
    QString error;
    // Both made answers have their final byte dropped before parsing. An error answer's text, with
    // its tab, quotes and newline, comes back exactly.
    EXPECT_TRUE(InstanceRequest::ParseAnswer(InstanceRequest::OkAnswer().chopped(1), &error));
    EXPECT_FALSE(InstanceRequest::ParseAnswer(InstanceRequest::ErrorAnswer(QStringLiteral("No printer\t\"x\"\n")).chopped(1), &error));
    EXPECT_EQ(error, QStringLiteral("No printer\t\"x\"\n"));
    // Any other answer gives false and sets the fixed message: empty, upper case, a trailing
    // space, or a bare "err". This overwrites the error left by the line above.
    for (const QByteArray& other : {QByteArray(), QByteArray("OK"), QByteArray("ok "), QByteArray("err")}) {
        EXPECT_FALSE(InstanceRequest::ParseAnswer(other, &error)) << other.constData();
        EXPECT_EQ(error, QStringLiteral("The running instance did not answer the print request."));
    }
}

} // namespace
