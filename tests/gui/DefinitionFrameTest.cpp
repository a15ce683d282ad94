// The definition document plumbing, with a test frame plugged into the report type: File New
// numbers the untitled documents, files open by extension (any case) into their type's frame,
// save and reopen through the file, the close prompt, the document count across kinds, the
// single-instance hand-over, recent files, printing a file that is not open, and a type without
// an editor refused.
#include <gtest/gtest.h>

#include "ScriptedUis.h"
#include "frame/CDefinitionFrame.h"
#include "frame/DocumentTypes.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"

#include "CFileHeader.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A report frame whose document is the bytes after the header; a body "bad" fails to load.
class FakeDefinitionFrame : public CDefinitionFrame {
public:
    explicit FakeDefinitionFrame(FrameHost& host) : CDefinitionFrame(host, DocumentTypes::kReport)
    {
        // The 4242 given with the view is what the File New test reads back as the frame's
        // "helpContext" property.
        SetView(new QLabel(this), 4242);
    }

    // The document content without its header; the save, reopen, hand-over and print tests compare
    // against it.
    QByteArray body;
    // Backs IsDocumentModified and SetDocumentModified, so a test sets it to make the close prompt
    // appear and checks that a save cleared it.
    bool modified = false;
    // Counts PrintPages calls, which shows whether an open frame did the printing rather than a
    // frame made only for the print.
    int printedPages = 0;

protected:
    void OnNewDocument() override { body.clear(); }
    bool LoadDocument(const QByteArray& bytes, QString* error) override
    {
        // Drops the header's kSize bytes, so a file of header + "more" loads as body "more".
        body = bytes.mid(CFileHeader::kSize);
        // Only a body of exactly "bad" fails, and its error text is what the refusal and print
        // tests expect word for word.
        if (body == "bad") {
            *error = QStringLiteral("The report is damaged.");
            return false;
        }
        return true;
    }
    bool SaveDocument(QByteArray* bytes, QString*) override
    {
        *bytes = CFileHeader::Report().ToBytes() + body;
        return true;
    }
    bool IsDocumentModified() const override { return modified; }
    void SetDocumentModified(bool on) override { modified = on; }
    bool PrintPages(QPrinter& printer) override
    {
        QPainter painter(&printer);
        painter.drawText(100, 100, QString::fromLatin1(body));
        ++printedPages;
        // The result of ending the painter is the print result, so a painter that cannot finish on
        // the printer fails the print.
        return painter.end();
    }
};

FakeDefinitionFrame* Fake(CDocFrame* frame)
{
    // Gives null when the frame is not a FakeDefinitionFrame, which the callers' ASSERT_NE checks
    // catch.
    return dynamic_cast<FakeDefinitionFrame*>(frame);
}

class DefinitionFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests read m_uis[0] as the first frame's scripted interface and m_uis.back() as that
        // of the frame made last.
        UseScriptedUis(m_app, m_uis);
        // Swaps the report type's editor for the fake and keeps the old factory, so TearDown can
        // restore it even after a test sets the factory to null.
        m_previous = DocumentTypes::SetFactory(DocumentTypes::kReport, &MakeDefinitionFrame<FakeDefinitionFrame>);
        for (const QString& f : m_app.RecentFiles()) // the settings outlive each test
            m_app.RemoveFromRecentFileList(f);
    }
    void TearDown() override { DocumentTypes::SetFactory(DocumentTypes::kReport, m_previous); }

    // A report file with the given body (and header magic).
    QString WriteReport(const QString& name, const QByteArray& body, int32_t magic = CFileHeader::kReportMagic)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Passing kConfigurationMagic gives a file with a report extension but another kind's
        // header, which is how the refusal test builds a file of the wrong format.
        file.write(CFileHeader(magic, CFileHeader::kApplicationRevision, "d", "n").ToBytes() + body);
        return path;
    }

    // Delivers the pending deferred deletions, so frames that were closed are destroyed before the
    // document counts and QPointer checks run.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QTemporaryDir m_dir;
    CquillTrakApp m_app;
    std::vector<ScriptedUserInterface*> m_uis;
    DocumentType::Factory m_previous = nullptr;
};

} // namespace

TEST(DocumentTypesTest, FindsTheTypeOfAFileByItsExtensionInAnyCase)
{
    const struct {
        const char* path;
        int type;
    } cases[] = {
        {"/x/a.RPF", DocumentTypes::kReport},      {"b.rpf", DocumentTypes::kReport},
        {"c.Dpf", DocumentTypes::kDisplay},        {"d.lgf", DocumentTypes::kTranslation},
        {"e.EQF", DocumentTypes::kEquationSet},    {"f.QCF", DocumentTypes::kConfiguration},
        {"g.txt", 0},                              {"RPF", 0},
    };
    for (const auto& c : cases) {
        const DocumentType* t = DocumentTypes::FindByPath(QString::fromLatin1(c.path));
        // A path with no known type gives null and is compared as 0; "RPF" alone has no extension,
        // so it finds nothing.
        EXPECT_EQ(t ? t->id : 0, c.type) << c.path;
    }
    const DocumentType* report = DocumentTypes::Find(DocumentTypes::kReport);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->DocName(), QStringLiteral("Report"));
    EXPECT_EQ(report->Filter(), QStringLiteral("Corvantix.net Report Definition File (*.RPF *.rpf)"));
    EXPECT_EQ(DocumentTypes::Find(DocumentTypes::kEquationSet)->DocName(), QStringLiteral("Prog"));
    // 155 is the display type's New command id.
    EXPECT_EQ(DocumentTypes::FindByNewCommand(155)->id, DocumentTypes::kDisplay);
}

TEST_F(DefinitionFrameTest, FileNewNumbersEachTypesUntitledDocumentsAndOpenListsItsFilter)
{
    CMainFrame* config = m_app.NewConfiguration();
    config->UpdateIdle();
    QAction* newReport = config->Command(11846);
    ASSERT_TRUE(newReport->isEnabled());
    EXPECT_FALSE(config->Command(11866)->isEnabled()); // the driver database has no type

    newReport->trigger();
    ASSERT_EQ(m_app.DefinitionFrames().size(), 1);
    CDefinitionFrame* first = m_app.DefinitionFrames().first();
    EXPECT_EQ(first->Title(), QStringLiteral("Report1"));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Report1[*] - Quarrant Liquid"));
    EXPECT_TRUE(first->isVisible());
    // The frame opened last becomes the application's main frame, even when it is a report.
    EXPECT_EQ(m_app.MainFrame(), first);
    EXPECT_EQ(first->property("helpContext").toInt(), 4242);

    // The report frame's own File New, and New configuration from it.
    first->UpdateIdle();
    first->Command(11846)->trigger();
    ASSERT_EQ(m_app.DefinitionFrames().size(), 2);
    EXPECT_EQ(m_app.DefinitionFrames().last()->Title(), QStringLiteral("Report2"));
    // 57600 on the report frame opens a second configuration; that makes 2 configurations and 2
    // reports, so the count is 4.
    first->Command(57600)->trigger();
    EXPECT_EQ(m_app.Frames().size(), 2);
    EXPECT_EQ(m_app.CountOpenDocuments(), 4);

    const QString filter = DocumentTypes::OpenFilter();
    EXPECT_TRUE(filter.startsWith(QStringLiteral("Quarrant Files (*.qcf *.QCF);;")));
    EXPECT_TRUE(filter.contains(QStringLiteral("Corvantix.net Report Definition File (*.RPF *.rpf)")));
    EXPECT_TRUE(filter.endsWith(QStringLiteral(";;All Files (*)")));

    // Without its editor the type's New is disabled, its files refused and not in the filter.
    DocumentTypes::SetFactory(DocumentTypes::kReport, nullptr);
    first->UpdateIdle();
    EXPECT_FALSE(first->Command(11846)->isEnabled());
    EXPECT_FALSE(DocumentTypes::OpenFilter().contains(QStringLiteral("*.RPF")));
    EXPECT_EQ(m_app.NewDocument(DocumentTypes::kReport), nullptr);
    ScriptedUserInterface ui;
    // Passing its own interface makes the refusal message land in ui, not in a frame's interface.
    EXPECT_EQ(m_app.OpenFile(WriteReport(QStringLiteral("x.RPF"), "abc"), &ui), nullptr);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("no editor for the Corvantix.net Report Definition File")));
    EXPECT_EQ(m_app.CountOpenDocuments(), 4);
}

TEST_F(DefinitionFrameTest, SavesThroughTheHookAndReopensByExtensionIntoOneFrame)
{
    auto* frame = Fake(m_app.NewDocument(DocumentTypes::kReport));
    ASSERT_NE(frame, nullptr);
    ScriptedUserInterface& ui = *m_uis.back();
    frame->body = "items";
    frame->modified = true;
    frame->UpdateIdle();
    EXPECT_TRUE(frame->isWindowModified());

    const QString path = m_dir.filePath(QStringLiteral("saved.rpf"));
    // The scripted answer to the save dialog; an untitled document has no path, so its first Save
    // asks.
    ui.fileAnswers = {path};
    ASSERT_TRUE(frame->Save());
    // The suggested name is the untitled title plus the type's extension, Report1 + ".RPF".
    EXPECT_EQ(ui.lastSuggestedName, QStringLiteral("Report1.RPF"));
    EXPECT_FALSE(frame->modified);
    EXPECT_EQ(frame->Title(), QStringLiteral("saved.rpf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), CFileHeader::Report().ToBytes() + "items");
    // The recent list stores the absolute path, which is why the expected value is normalised
    // through QFileInfo.
    EXPECT_EQ(m_app.RecentFiles().value(0), QFileInfo(path).absoluteFilePath());

    // Save again writes to the same file without asking.
    frame->body = "more";
    EXPECT_TRUE(frame->Save());
    EXPECT_TRUE(ui.fileAnswers.empty());
    // The header plus the 4 bytes of "more", which shows the second save replaced the file rather
    // than appending to it.
    EXPECT_EQ(QFileInfo(path).size(), CFileHeader::kSize + 4);

    EXPECT_TRUE(frame->close());
    Settle();
    EXPECT_EQ(m_app.CountOpenDocuments(), 0);

    // Open picks the type by the extension; a second open activates the same frame.
    auto* reopened = Fake(m_app.OpenFile(path));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->body, QByteArray("more"));
    EXPECT_EQ(reopened->FilePath(), QFileInfo(path).absoluteFilePath());
    // A second open of the same path returns the existing frame, so the count stays 1.
    EXPECT_EQ(m_app.OpenFile(path), reopened);
    EXPECT_EQ(m_app.CountOpenDocuments(), 1);
    // OpenDocumentFile is the configuration's: it opens the report but is not its frame.
    EXPECT_EQ(m_app.OpenDocumentFile(path), nullptr);
}

TEST_F(DefinitionFrameTest, RefusesFilesOfAnotherKindOrThatTheDocumentCannotLoad)
{
    CMainFrame* config = m_app.NewConfiguration();
    const QString good = WriteReport(QStringLiteral("good.RPF"), "ok");
    m_app.AddToRecentFileList(good);
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {WriteReport(QStringLiteral("config.RPF"), "ok", CFileHeader::kConfigurationMagic),
         QStringLiteral("Unexpected file format.")},
        {WriteReport(QStringLiteral("damaged.RPF"), "bad"), QStringLiteral("The report is damaged.")},
        {m_dir.filePath(QStringLiteral("short.RPF")), QStringLiteral("Unexpected file format.")},
    };
    // This file is written after the cases array is built; the array holds only its path.
    const QString shortFile = m_dir.filePath(QStringLiteral("short.RPF"));
    QFile file(shortFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte short of a full header, so the file cannot hold a header at all.
    file.write(CFileHeader::Report().ToBytes().left(CFileHeader::kSize - 1));
    file.close();
    for (const auto& c : cases) {
        // Adding each path to the recent list first shows that a failed open takes it out again.
        m_app.AddToRecentFileList(c.path);
        ScriptedUserInterface ui;
        EXPECT_EQ(m_app.OpenFile(c.path, &ui), nullptr) << c.path.toStdString();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_FALSE(m_app.RecentFiles().contains(c.path));
    }
    // Without a user interface of its own the refusal goes to the main frame's.
    const size_t told = m_uis[0]->messages.size();
    EXPECT_EQ(m_app.OpenFile(shortFile), nullptr);
    // m_uis[0] belongs to the configuration frame, which is the main frame here.
    ASSERT_EQ(m_uis[0]->messages.size(), told + 1);
    EXPECT_EQ(m_uis[0]->messages.back().text, QStringLiteral("Unexpected file format."));

    EXPECT_EQ(m_app.CountOpenDocuments(), 1);
    // Only the file that never failed stays in the recent list.
    EXPECT_EQ(m_app.RecentFiles(), QStringList{QFileInfo(good).absoluteFilePath()});
    EXPECT_EQ(m_app.MainFrame(), config);
}

TEST_F(DefinitionFrameTest, ClosingAModifiedReportAsksAboutItOnlyAndCountsEveryKind)
{
    CMainFrame* config = m_app.NewConfiguration();
    auto* report = Fake(m_app.NewDocument(DocumentTypes::kReport));
    ASSERT_NE(report, nullptr);
    // The configuration frame came first, so it has the first scripted interface and the report
    // has the second.
    ScriptedUserInterface& configUi = *m_uis[0];
    ScriptedUserInterface& ui = *m_uis[1];
    EXPECT_EQ(m_app.CountOpenDocuments(), 2);
    // Only configurations are candidates for a definition document's device.
    ScriptedUserInterface chooser;
    EXPECT_EQ(m_app.ChooseConfigurationDocument(chooser), config);

    report->modified = true;
    // The Cancel answer keeps the window open, and the document count stays at 2.
    ui.answers = {UserInterface::Cancel};
    EXPECT_FALSE(report->close());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Save changes to Report1?"));
    EXPECT_EQ(ui.messages[0].buttons, UserInterface::Buttons::YesNoCancel);
    EXPECT_EQ(m_app.CountOpenDocuments(), 2);

    // Yes with a cancelled file choice keeps it; No closes it without saving.
    ui.answers = {UserInterface::Yes};
    // No fileAnswers were scripted, so the save dialog that Yes opens is cancelled and the frame
    // stays.
    EXPECT_FALSE(report->close());
    // A QPointer becomes null once the frame is destroyed, which only happens after Settle.
    QPointer<CDefinitionFrame> watch = report;
    ui.answers = {UserInterface::No};
    EXPECT_TRUE(report->close());
    Settle();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(m_app.CountOpenDocuments(), 1);
    // The prompt went only to the report's interface; the configuration was never asked.
    EXPECT_TRUE(configUi.messages.empty());
    EXPECT_EQ(m_app.MainFrame(), config);

    // Exit closes every kind.
    Fake(m_app.NewDocument(DocumentTypes::kReport))->modified = true;
    // The newest interface belongs to the report just made, so its No lets CloseAllFrames close it
    // without saving.
    m_uis.back()->answers = {UserInterface::No};
    EXPECT_TRUE(m_app.CloseAllFrames());
    Settle();
    EXPECT_EQ(m_app.CountOpenDocuments(), 0);
}

TEST_F(DefinitionFrameTest, ASecondStartHandsOverAReportFile)
{
    const QString path = WriteReport(QStringLiteral("handed.RPF"), "handed");
    // The process id in the name keeps concurrent test runs from finding each other's instance.
    const QString name = QStringLiteral("quarrant-definition-%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(m_app.BecomeRunningInstance(name));
    CquillTrakApp second;
    ASSERT_TRUE(second.HandOverToRunningInstance(name, path));
    // The hand-over arrives through the event loop, so the test waits for it, with a bound of 5000
    // ms.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_app.CountOpenDocuments() == 1; }, 5000));
    ASSERT_EQ(m_app.DefinitionFrames().size(), 1);
    EXPECT_EQ(Fake(m_app.DefinitionFrames().first())->body, QByteArray("handed"));
    // No configuration frame was made: the handed file opened only as a report.
    EXPECT_TRUE(m_app.Frames().isEmpty());
}

TEST_F(DefinitionFrameTest, PrintsAReportThatIsNotOpenWithoutKeepingIt)
{
    const QString path = WriteReport(QStringLiteral("printed.RPF"), "page");
    const QString pdf = m_dir.filePath(QStringLiteral("out.pdf"));
    QString error;
    // The "pdf:" prefix sends the output to a PDF file, so the size check shows that pages were
    // written.
    ASSERT_TRUE(m_app.PrintDocumentFile(path, QStringLiteral("pdf:") + pdf, &error)) << error.toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    // The frame used for printing a file that was not open is not left open afterwards.
    EXPECT_EQ(m_app.CountOpenDocuments(), 0);

    // An open report is printed through its own frame and stays open.
    auto* open = Fake(m_app.OpenFile(path));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(m_app.PrintDocumentFile(path, QStringLiteral("pdf:") + pdf, &error));
    // 1 shows that the already open frame printed the file, not a second frame.
    EXPECT_EQ(open->printedPages, 1);
    EXPECT_EQ(m_app.CountOpenDocuments(), 1);

    const QString damaged = WriteReport(QStringLiteral("damaged.RPF"), "bad");
    EXPECT_FALSE(m_app.PrintDocumentFile(damaged, QStringLiteral("pdf:") + pdf, &error));
    // A load failure comes back as the document's own error text.
    EXPECT_EQ(error, QStringLiteral("The report is damaged."));
    EXPECT_EQ(m_app.CountOpenDocuments(), 1);
}
