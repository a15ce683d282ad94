// quarrant-screenshots: renders the desktop application's windows to PNG files for review.
// It opens a configuration frame on the given device, reads the device's values, selects a
// section and grabs the frame; then grabs one edit dialog of each kind (general, option list,
// alarm flags, IP address) on a program code of that kind, the General Options dialog, and
// the first page of the parameter listing, printed to PDF and rasterised with pdftoppm; the
// report editor with its item dialog (also on a value-as-text item), advanced options and
// options dialogs, the register browser after a register with instances was picked, the display
// editor with an item in each font and its item dialog; the equation set editor with a small
// set, its line and options dialogs; a translation window with a few translated texts, a row
// selected, with its edit and options dialogs; the terminal window after a short macro has run on the
// device, and its File and Edit menus; the communications setup and port settings dialogs; the progress window of an
// operation part-way through, a dump's backup step and the question after it; the comparison with the device while
// nothing differs and after three program codes of the document were changed, and the change history after two of
// them were written.
//
// Settings, backups and the change history go to temporary folders, so the pictures show the
// defaults and the user's own settings and history are neither read nor written. A modal window that appears unexpectedly (an error
// box) is reported on stderr and closed, and the read's finished progress window is closed,
// so the run never waits for a user.
#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QFont>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "CquillTrakDoc.h"
#include "DeviceAddress.h"
#include "DocumentCommand.h"
#include "ValueFormat.h"
#include "ParamEdit.h"
#include "equation/CEquationDlg.h"
#include "equation/CEquationFrame.h"
#include "equation/CEquationOptionsDlg.h"
#include "equation/CEquationView.h"
#include "frame/DocumentTypes.h"
#include "shell/CAppOptionsDlg.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"
#include "CommSettings.h"
#include "ProgramCodeTransfer.h"
#include "dialogs/CAlarmParamEdit.h"
#include "dialogs/CCommSetupDialog.h"
#include "dialogs/CGenParamEdit.h"
#include "dialogs/CIPParamEdit.h"
#include "dialogs/CListParamEdit.h"
#include "dialogs/CParamListingPrinter.h"
#include "dialogs/CPortSettings.h"
#include "dialogs/CProgressWnd.h"
#include "dialogs/CRegisterBrowseDlg.h"
#include "dialogs/GuiUserInterface.h"
#include "history/BackupStore.h"
#include "history/CChangeHistoryDlg.h"
#include "history/CCompareDeviceDlg.h"
#include "history/DeviceComparisonModel.h"
#include "history/SelectiveWrite.h"
#include "terminal/CEmulatorFrame.h"
#include "terminal/CEmulatorView.h"
#include "translation/CTextEditDlg.h"
#include "translation/CTransFrame.h"
#include "translation/CTransOptions.h"
#include "translation/CTransView.h"
#include "CTranslation.h"
#include "LiteralTable.h"
#include "TranslationCharset.h"
#include "frame/DocumentTypes.h"
#include "report/CDisplayFrame.h"
#include "report/CDisplayItemDlg.h"
#include "report/CReportFrame.h"
#include "report/CReportItemAdvancedDlg.h"
#include "report/CReportItemDlg.h"
#include "report/CReportOptionsDlg.h"
#include "report/CReportView.h"
#include "views/CDirectoryTreeView.h"
#include "CReport.h"
#include "DisplayItem.h"
#include "ReportItem.h"

namespace {

int g_failures = 0;

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void Save(QWidget& widget, const QString& path)
{
    widget.show();
    Settle();
    if (widget.grab().save(path)) {
        std::printf("%s\n", qPrintable(path));
    } else {
        std::fprintf(stderr, "quarrant-screenshots: could not write %s\n", qPrintable(path));
        ++g_failures;
    }
}

// The preferred program code if its edit dialog is of the given kind, else the first editable
// one of that kind in chain order.
DBParam* FirstOfKind(CquillTrakDoc& doc, ParamEdit::DialogKind kind, int preferredNumber)
{
    DBParam* first = nullptr;
    for (DBParam* p = doc.Sections().Chain(); p; p = p->next) {
        if (!p->def || p->def->IsReadOnly() || ParamEdit::ChooseDialog(*p->def) != kind)
            continue;
        if (p->number == preferredNumber)
            return p;
        if (!first)
            first = p;
    }
    return first;
}

void SaveDialog(CMainFrame& frame, ParamEdit::DialogKind kind, int preferredNumber, const QString& path)
{
    DBParam* p = FirstOfKind(frame.Document(), kind, preferredNumber);
    if (!p) {
        std::fprintf(stderr, "quarrant-screenshots: no program code for %s\n", qPrintable(path));
        ++g_failures;
        return;
    }
    const ConfigImage& image = frame.Document().Image();
    std::unique_ptr<CGenParamEdit> dialog;
    switch (kind) {
    case ParamEdit::DialogKind::General: dialog = std::make_unique<CGenParamEdit>(*p, image, &frame); break;
    case ParamEdit::DialogKind::List: dialog = std::make_unique<CListParamEdit>(*p, image, &frame); break;
    case ParamEdit::DialogKind::Alarm: dialog = std::make_unique<CAlarmParamEdit>(*p, image, &frame); break;
    case ParamEdit::DialogKind::IPAddress: dialog = std::make_unique<CIPParamEdit>(*p, image, &frame); break;
    }
    Save(*dialog, path);
    dialog->hide();
}

bool SavePrintout(CMainFrame& frame, const QString& outDir)
{
    QTemporaryDir work;
    const QString pdf = work.filePath(QStringLiteral("listing.pdf"));
    if (!CParamListingPrinter::PrintToPdf(frame.Document(), frame.Document().title, pdf)) {
        std::fprintf(stderr, "quarrant-screenshots: printing to PDF failed\n");
        return false;
    }
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty()) {
        std::fprintf(stderr, "quarrant-screenshots: pdftoppm not found (poppler-utils); the printout is skipped\n");
        return false;
    }
    const QString base = QDir(outDir).filePath(QStringLiteral("printout"));
    QProcess process;
    process.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
                             QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "quarrant-screenshots: pdftoppm failed: %s\n", process.readAllStandardError().constData());
        return false;
    }
    std::printf("%s.png\n", qPrintable(base));
    return true;
}

// The register of a run-data name in a directory, 0 when there is none.
RegisterId RegisterNamed(int directory, const char* name, int instance = 0)
{
    for (uint32_t type = 0; type <= 9; ++type) {
        for (uint32_t index = 0; index < 256; ++index) {
            const RegisterId id = type << 24 | uint32_t(directory) << 16 | index << 8;
            const ParamDef* def = FindRegister(id);
            if (!def)
                break;
            if (qstrcmp(def->name, name) == 0)
                return MakeRegisterId(*def, NormaliseInstance(*def, instance));
        }
    }
    std::fprintf(stderr, "quarrant-screenshots: no register \"%s\"\n", name);
    return 0;
}

ReportItem* AddItem(CReport& doc, int line, int column, int type, const QString& text, RegisterId id = 0)
{
    ReportItem* item = doc.AddItem(doc.NewItem(line, column, text));
    item->SetItemType(type);
    item->SetDataRegister(id);
    item->ComputeSampleText(true);
    return item;
}

// The report editor with a small ticket layout, its three dialogs on the value item, and the
// display editor with an item in each font.
void SaveDefinitionEditors(CquillTrakApp& app, const QDir& out)
{
    auto* report = qobject_cast<CReportFrame*>(app.NewDocument(DocumentTypes::kReport));
    if (!report) {
        ++g_failures;
        return;
    }
    CReport& doc = report->Document();
    doc.SetTitle(QStringLiteral("Load Ticket"));
    AddItem(doc, 0, 10, ReportItem::UserText, QStringLiteral("TERMINAL LOAD TICKET"));
    AddItem(doc, 2, 0, ReportItem::Description, QString(), RegisterNamed(15, "Transaction Number"));
    AddItem(doc, 2, 24, ReportItem::Value, QString(), RegisterNamed(15, "Transaction Number"));
    AddItem(doc, 3, 0, ReportItem::Description, QString(), RegisterNamed(15, "Transaction Start Time"));
    AddItem(doc, 3, 24, ReportItem::Value, QString(), RegisterNamed(15, "Transaction Start Time"));
    AddItem(doc, 5, 0, ReportItem::UserText, QStringLiteral("Batches:"));
    ReportItem* batches = AddItem(doc, 5, 24, ReportItem::Value, QString(), RegisterNamed(15, "Total Number  of Batches"));
    AddItem(doc, 6, 0, ReportItem::UserText, QStringLiteral("Recipe:"));
    AddItem(doc, 6, 24, ReportItem::Value, QString(), RegisterNamed(16, "Recipe Number"));
    AddItem(doc, 8, 0, ReportItem::UserText, QStringLiteral("Driver Signature: ________"));
    doc.SetModifiedFlag(false);
    report->ReportView()->Refresh();
    report->resize(760, 420);
    report->ReportView()->FocusItem(batches);
    Save(*report, out.filePath(QStringLiteral("report-editor.png")));

    CReportItemDlg item(*batches, doc, report);
    Save(item, out.filePath(QStringLiteral("report-item.png")));
    item.hide();
    CReportItemAdvancedDlg advanced(*batches, report);
    Save(advanced, out.filePath(QStringLiteral("report-item-advanced.png")));
    advanced.hide();
    CReportOptionsDlg options({doc.Title(), doc.Columns(), doc.LinesPerPage(), doc.Pages(), doc.EndWithFormFeed() != 0,
                               doc.CharacterSet()},
                              report);
    Save(options, out.filePath(QStringLiteral("report-options.png")));
    options.hide();

    // A value-as-text item (what a read from the device makes of an option register) in the
    // item dialog, and the register browser as "Change..." opens it for an item without a
    // register, after the pick of a register with instances.
    const std::unique_ptr<ReportItem> units = doc.NewItem(9, 0, QString());
    units->SetItemType(ReportItem::ValueText);
    units->SetDataRegister(RegisterNamed(12, "401 Temperature Units"));
    units->ComputeSampleText(true);
    CReportItemDlg valueText(*units, doc, report);
    Save(valueText, out.filePath(QStringLiteral("report-item-value-text.png")));
    valueText.hide();
    CRegisterBrowseDlg browser(nullptr, report);
    browser.show();
    Settle();
    const QList<QTreeWidgetItem*> userFloat =
        browser.Tree()->findItems(QStringLiteral("User Float Register"), Qt::MatchExactly | Qt::MatchRecursive);
    if (!userFloat.isEmpty())
        browser.Tree()->setCurrentItem(userFloat.first());
    Save(browser, out.filePath(QStringLiteral("register-browser.png")));
    browser.hide();

    auto* display = qobject_cast<CDisplayFrame*>(app.NewDocument(DocumentTypes::kDisplay));
    if (!display) {
        ++g_failures;
        return;
    }
    CReport& screen = display->Document();
    AddItem(screen, 0, 0, ReportItem::UserText, QStringLiteral("LOADING BAY 2"));
    ReportItem* big = AddItem(screen, 3, 0, ReportItem::Value, QString(), RegisterNamed(16, "Batch #"));
    static_cast<DisplayItem*>(big)->SetFont(1);
    static_cast<DisplayItem*>(AddItem(screen, 5, 0, ReportItem::UserText, QStringLiteral("Recipe")))->SetFont(2);
    ReportItem* rate = AddItem(screen, 7, 0, ReportItem::UserText, QStringLiteral("PRESS START"));
    static_cast<DisplayItem*>(rate)->SetReverseVideo(true);
    screen.SetModifiedFlag(false);
    display->ReportView()->Refresh();
    Save(*display, out.filePath(QStringLiteral("display-editor.png")));
    CDisplayItemDlg bigItem(*big, screen, display);
    Save(bigItem, out.filePath(QStringLiteral("display-item.png")));
    bigItem.hide();
}

// The equation set editor with a small set, and the line dialog on one of its lines.
void SaveEquationEditor(CquillTrakApp& app, const QDir& out)
{
    auto* frame = qobject_cast<CEquationFrame*>(app.NewDocument(DocumentTypes::kEquationSet));
    if (!frame) {
        std::fprintf(stderr, "quarrant-screenshots: no equation set window\n");
        ++g_failures;
        return;
    }
    CEquationDoc& doc = frame->Document();
    const struct {
        int kind;
        int number;
        const char* expression;
    } lines[] = {
        {Equation::Comment, 1, "pump 1 permissive"},
        {Equation::TempBool, 1, "@69140483 > 100"},
        {Equation::TempFloat, 1, "@69140484 * 0.5"},
        {Equation::UserFloat, 5, "TEMPFLOAT1 + 2"},
        {Equation::DigOut1, 1, "TEMPBOOL1 AND NOT USERBOOL2"},
        {Equation::Timer1 + 2, 3, "600"},
    };
    for (const auto& l : lines) {
        CEquation line;
        line.targetKind = l.kind;
        line.targetNumber = int16_t(l.number);
        QString expression = QString::fromLatin1(l.expression);
        QString message;
        if (!line.Check(expression, doc, &message)) {
            std::fprintf(stderr, "quarrant-screenshots: equation line \"%s\": %s\n", l.expression, qPrintable(message));
            ++g_failures;
        }
        doc.AppendLine(line);
    }
    frame->EquationView()->OnUpdate();
    frame->EquationView()->setCurrentRow(3);
    frame->resize(760, 360);
    frame->UpdateIdle();
    Save(*frame, out.filePath(QStringLiteral("equation-editor.png")));

    CEquationDlg dialog(doc, &doc.Line(3), frame);
    Save(dialog, out.filePath(QStringLiteral("equation-line.png")));
    dialog.hide();

    doc.name = QStringLiteral("Pump permissives");
    CEquationOptionsDlg options(doc, frame);
    Save(options, out.filePath(QStringLiteral("equation-options.png")));
    options.hide();
    doc.modified = false;
}

// The terminal window of the configuration frame after a short macro, played from a temporary
// folder as a user would type "PLAY DEMO", has run on the device; then the same window with
// time stamps and the hex view on.
void SaveTerminal(CMainFrame& frame, const QDir& out)
{
    CEmulatorFrame* terminal = CEmulatorFrame::OpenFor(frame);
    if (!terminal) {
        std::fprintf(stderr, "quarrant-screenshots: no terminal window\n");
        ++g_failures;
        return;
    }
    QTemporaryDir macros;
    QFile macro(QDir(macros.path()).filePath(QStringLiteral("DEMO.MAC")));
    if (!macros.isValid() || !macro.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "quarrant-screenshots: cannot write the demonstration macro\n");
        ++g_failures;
        return;
    }
    macro.write("ECHO Checking the unit\nEQ\nECHO Done\n");
    macro.close();
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(macros.path());

    terminal->resize(760, 420);
    terminal->show();
    CEmulatorView& view = *terminal->View();
    view.InputLine()->setText(QStringLiteral("PLAY DEMO"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(view.InputLine(), &press);
    const QDeadlineTimer deadline(20000);
    while (view.Session().MacroRunning() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    QDir::setCurrent(oldCurrent);
    if (view.Session().MacroRunning()) {
        std::fprintf(stderr, "quarrant-screenshots: the demonstration macro did not finish\n");
        ++g_failures;
    }
    Save(*terminal, out.filePath(QStringLiteral("terminal.png")));
    // The same output with the View menu's time stamps and hex view of the bytes exchanged.
    view.SetTimeStamps(true);
    view.SetHexView(true);
    terminal->UpdateIdle();
    Save(*terminal, out.filePath(QStringLiteral("terminal-hex.png")));
    view.SetTimeStamps(false);
    view.SetHexView(false);
    // The File and Edit menus with the items that run PLAY, LOG and CLS.
    terminal->UpdateIdle();
    for (QMenu* menu : terminal->menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        const QString name = menu->title().remove(QLatin1Char('&')).toLower();
        if (name != QLatin1String("file") && name != QLatin1String("edit"))
            continue;
        menu->popup(terminal->mapToGlobal(QPoint(0, 0)));
        Save(*menu, out.filePath(QStringLiteral("terminal-%1-menu.png").arg(name)));
        menu->hide();
    }
    terminal->close();
}

// The communications setup dialog of the configuration frame, the port settings dialog of
// serial port 1 with its stored (here: default) settings, and a progress window part-way
// through a read.
void SaveCommunicationWindows(CMainFrame& frame, const QDir& out)
{
    CCommSetupDialog setup(frame.Document().port, frame.Document().deviceAddress, &frame);
    Save(setup, out.filePath(QStringLiteral("comm-setup.png")));
    setup.hide();

    const int port = 1;
    CPortSettings settings(port, CommSettings::ReadLineSettings(port, CommSettings::DialogDefaultModeText()),
                           CommSettings::ReadProtocolKind(port), CommSettings::DeviceName(port), &frame);
    Save(settings, out.filePath(QStringLiteral("port-settings.png")));
    settings.hide();

    CProgressWnd progress(&frame, QStringLiteral("Reading"));
    progress.ShowProgressText(QStringLiteral("Reading program codes from the device..."));
    progress.SetBarRange(0, 100);
    progress.MoveBar(40);
    Save(progress, out.filePath(QStringLiteral("progress-window.png")));
    progress.hide();

    // A dump's first step, its backup, and the question that follows it over the same window.
    CProgressWnd dump(&frame, ProgramCodeTransfer::DumpTitle());
    dump.ShowProgressText(QStringLiteral("Backing up the device..."));
    dump.SetBarRange(0, 60);
    dump.MoveBar(25);
    Save(dump, out.filePath(QStringLiteral("dump-backup.png")));
    GuiUserInterface ui(&frame);
    QTimer::singleShot(0, &frame, [&out] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            Save(*box, out.filePath(QStringLiteral("dump-question.png")));
            box->close();
        }
    });
    const QStringList differing{QStringLiteral("5/143 Sampler Pace"), QStringLiteral("11/701 Baud Rate"),
                                QStringLiteral("14/2 Recipe Name")};
    ui.AskChoice(SelectiveWrite::DumpQuestion(differing, 212), {QStringLiteral("Write all 212"), QStringLiteral("Write only the 3 that differ")}, 1);
    dump.hide();
}

// Compare with Device after three program codes of the document were changed, two rows ticked;
// then the change history after those two were written (the write goes through the same core
// call as the window's button, without the button's closing message box).
void SaveHistoryWindows(CMainFrame& frame, const QDir& out)
{
    CquillTrakDoc& doc = frame.Document();
    // Right after Read All the file and the device agree: the window says so.
    if (CCompareDeviceDlg* same = CCompareDeviceDlg::OpenFor(frame)) {
        same->resize(860, 260);
        Save(*same, out.filePath(QStringLiteral("compare-no-differences.png")));
        CCompareDeviceDlg::CloseFor(frame);
    }
    const struct {
        int section;
        int number;
        const char* value;
    } changes[] = {{1, 102, "12.5"}, {1, 104, "1234"}, {11, 701, "4"}};
    for (const auto& c : changes) {
        DBParam* p = doc.Sections().Find(c.section, c.number);
        if (!p || !StoreValue(doc.Image(), *p, QString::fromLatin1(c.value))) {
            std::fprintf(stderr, "quarrant-screenshots: cannot set %d/%d\n", c.section, c.number);
            ++g_failures;
            return;
        }
        p->programmed = 1;
    }
    CCompareDeviceDlg* compare = CCompareDeviceDlg::OpenFor(frame);
    if (!compare) {
        std::fprintf(stderr, "quarrant-screenshots: the device could not be read for the comparison\n");
        ++g_failures;
        return;
    }
    DeviceComparisonModel& model = *compare->Model();
    for (int row : {0, 2}) {
        if (row < model.rowCount())
            model.setData(model.index(row, DeviceComparisonModel::CodeColumn), Qt::Checked, Qt::CheckStateRole);
    }
    compare->resize(860, 260);
    Save(*compare, out.filePath(QStringLiteral("compare-with-device.png")));

    const std::optional<SafeWriteOptions> options = frame.Host().SafeWrites(frame.Ui());
    if (!options ||
        SelectiveWrite(frame.Connection(), *options).WriteCodes(compare->Rows().Ticked(doc), true).outcome !=
            SelectiveWrite::Outcome::Completed) {
        std::fprintf(stderr, "quarrant-screenshots: the ticked program codes could not be written\n");
        ++g_failures;
    }
    compare->close();
    CChangeHistoryDlg* window = CChangeHistoryDlg::OpenFor(frame);
    window->resize(window->width(), 260); // the width it opens with
    Save(*window, out.filePath(QStringLiteral("change-history.png")));
    window->close();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vandt Gauge"));
    QApplication::setApplicationName(QStringLiteral("Quarrant Liquid"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the application's windows to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption device(QStringLiteral("device"), QStringLiteral("The device to connect to (tcp:A.B.C.D[:PORT])."),
                                    QStringLiteral("ADDRESS"));
    parser.addOption(device);
    const QCommandLineOption fontPoints(QStringLiteral("font-points"),
                                        QStringLiteral("The application font's size, to see the windows with a larger font."),
                                        QStringLiteral("POINTS"));
    parser.addOption(fontPoints);
    parser.addPositionalArgument(QStringLiteral("outdir"), QStringLiteral("Folder for the PNG files."));
    parser.process(qapp);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString outDir = parser.positionalArguments().first();
    if (parser.isSet(fontPoints)) {
        bool ok = false;
        const double points = parser.value(fontPoints).toDouble(&ok);
        if (!ok || points < 4 || points > 72) {
            std::fprintf(stderr, "quarrant-screenshots: --font-points takes a size from 4 to 72\n");
            return 2;
        }
        QFont font = QApplication::font();
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "quarrant-screenshots: cannot create %s\n", qPrintable(outDir));
        return 1;
    }

    QTemporaryDir settingsDir;
    // Backups and the change history live in the user's data folder: a temporary one here.
    QTemporaryDir dataDir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataDir.path()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    if (!CquillTrakApp::InitLiteralTable()) {
        std::fprintf(stderr, "quarrant-screenshots: the literal table could not be initialised\n");
        return 1;
    }

    std::optional<DeviceAddress> address;
    if (parser.isSet(device)) {
        QString error;
        address = DeviceAddress::Parse(parser.value(device), &error);
        if (!address) {
            std::fprintf(stderr, "quarrant-screenshots: %s\n", qPrintable(error));
            return 2;
        }
    }

    QTimer watchdog;
    watchdog.setInterval(200);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        // A finished read waits for "&Close" in its progress window.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<CProgressWnd*>(w);
            if (progress && progress->isVisible() && progress->IsFinished())
                progress->Button()->click();
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            std::fprintf(stderr, "quarrant-screenshots: closing an unexpected window \"%s\"\n", qPrintable(modal->windowTitle()));
            ++g_failures;
            modal->close();
        }
    });
    watchdog.start();

    CquillTrakApp app;
    CMainFrame* frame = app.NewConfiguration(address);
    if (!frame)
        return 1;
    frame->resize(900, 560);
    if (frame->Document().connectionState >= CquillTrakDoc::ReadOnly)
        frame->RunCommand(DocumentCommand::ReadAll);
    else
        std::fprintf(stderr, "quarrant-screenshots: no device answers; the values stay empty\n");
    frame->Document().SetModifiedFlag(false);
    frame->TreeView()->setCurrentItem(frame->TreeView()->ItemOfSection(11)); // "Communications"
    frame->UpdateIdle();
    const QDir out(outDir);
    Save(*frame, out.filePath(QStringLiteral("main-window.png")));

    SaveDialog(*frame, ParamEdit::DialogKind::General, 111, out.filePath(QStringLiteral("edit-general.png")));
    SaveDialog(*frame, ParamEdit::DialogKind::List, 701, out.filePath(QStringLiteral("edit-list.png")));
    SaveDialog(*frame, ParamEdit::DialogKind::Alarm, 611, out.filePath(QStringLiteral("edit-alarm.png")));
    SaveDialog(*frame, ParamEdit::DialogKind::IPAddress, 721, out.filePath(QStringLiteral("edit-ip.png")));

    SaveCommunicationWindows(*frame, out);
    SaveTerminal(*frame, out);

    CAppOptionsDlg options(app.Options(), frame);
    Save(options, out.filePath(QStringLiteral("general-options.png")));
    options.hide();

    if (!SavePrintout(*frame, outDir))
        ++g_failures;
    if (frame->Document().connectionState == CquillTrakDoc::Online)
        SaveHistoryWindows(*frame, out);
    else
        std::fprintf(stderr, "quarrant-screenshots: the device is not online; no comparison or history pictures\n");

    SaveDefinitionEditors(app, out);
    SaveEquationEditor(app, out);

    if (auto* translation = dynamic_cast<CTransFrame*>(app.NewDocument(DocumentTypes::kTranslation))) {
        const struct {
            int row;
            const char* text;
        } texts[] = {{0, "Corvantix.net"},         {1, "Corvantix"},          {3, "Bitte warten"},
                     {4, "Druck läuft"},           {5, "Nicht berechtigt"},   {6, "ENTER wenn fertig"},
                     {7, "Keine Rezepte"},         {11, "START wenn bereit"}, {12, "Lokaler Start gesperrt"},
                     {14, "Chargengröße"},         {16, "START drücken"}};
        CTranslation& doc = translation->Document();
        for (const auto& t : texts)
            doc.SetTranslation(t.row, TranslationCharset::FromUnicode(doc.Charset(), QString::fromUtf8(t.text)).value_or(QByteArray()));
        translation->TransView()->Refill();
        translation->TransView()->selectRow(12);
        doc.SetModifiedFlag(false);
        translation->UpdateIdle(); // the counter pane
        translation->resize(640, 420);
        Save(*translation, out.filePath(QStringLiteral("translation-window.png")));

        CTextEditDlg edit(LiteralText(14), doc.TranslationText(14), doc.Charset(), translation->TransView()->font(),
                          translation);
        Save(edit, out.filePath(QStringLiteral("translation-edit.png")));
        edit.hide();
        CTransOptions options(doc.NameText(), doc.Charset(), translation);
        Save(options, out.filePath(QStringLiteral("translation-options.png")));
        options.hide();
    } else {
        ++g_failures;
    }

    frame->Document().SetModifiedFlag(false);
    app.CloseAllFrames();
    return g_failures == 0 ? 0 : 1;
}
