// The terminal emulator's form (see CEmulatorView.h).
#include "terminal/CEmulatorView.h"

#include "frame/CUrlOpener.h"

#include "AppSettings.h"
#include "CquillTrakDoc.h"
#include "DeviceConnection.h"
#include "MakeProtocol.h"
#include "TerminalCommandTable.h"
#include "TerminalProtocol.h"
#include "TrafficTapStream.h"
#include "UserInterface.h"
#include "history/BackupStore.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kTimeStampsKey = QStringLiteral("Terminal/TimeStamps");
const QString kHexViewKey = QStringLiteral("Terminal/HexView");
const QString kHistoryKey = QStringLiteral("Terminal/History");

// The output control shows the session's "\r\n" line ends as plain line breaks.
QString ForDisplay(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.remove(QLatin1Char('\r'));
    return text;
}

qsizetype LineBreakIn(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n'))
            return i;
    }
    return -1;
}

} // namespace

CEmulatorView::CEmulatorView(DeviceConnection& connection, UserInterface& ui, QWidget* parent)
    : QWidget(parent)
    , m_connection(connection)
    , m_ui(ui)
    , m_session(ui)
    , m_helpTopic(TerminalCommandTable::kDefaultHelpTopic)
{
    m_arm = new QComboBox(this);
    m_arm->setObjectName(QStringLiteral("armSelector"));
    m_arm->setEnabled(false);
    m_arm->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("input"));
    m_output = new QPlainTextEdit(this);
    m_output->setObjectName(QStringLiteral("output"));
    m_output->setReadOnly(true);
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_output->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The echo lines are laid out in columns.
    // A fixed-pitch face at the application font's size, which it follows.
    QFont fixed;
    fixed.setFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFixedPitch(true);
    m_input->setFont(fixed);
    m_output->setFont(fixed);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_arm, 0, Qt::AlignLeft);
    layout->addWidget(m_input);
    layout->addWidget(m_output, 1);
    setFocusProxy(m_input);
    SetHelpTopic(m_helpTopic);

    connect(m_input, &QLineEdit::textChanged, this, &CEmulatorView::OnInputChanged);
    connect(m_input, &QLineEdit::returnPressed, this, &CEmulatorView::OnReturnPressed);

    // A macro's next line runs once the event loop has had its turn, as a posted message would.
    m_macroTimer.setSingleShot(true);
    connect(&m_macroTimer, &QTimer::timeout, this, &CEmulatorView::StepMacro);

    // Each echo line is shown as it is made: a DELAY or WAITFOR shows its line before it waits.
    m_session.SetEchoSink([this](const QString& line) {
        m_transcript.AddLine(line);
        ShowOutput();
    });
    const QSettings settings = AppSettings();
    m_timeStamps = settings.value(kTimeStampsKey, false).toBool();
    m_hexView = settings.value(kHexViewKey, false).toBool();
    m_history = CommandHistory(settings.value(kHistoryKey).toStringList());
    m_input->installEventFilter(this);

    m_session.SetBeeper([] { QApplication::beep(); });
    m_session.SetReportOpener([](const QString& path) {
        CUrlOpener::Open(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    });
}

CEmulatorView::~CEmulatorView()
{
    m_macroTimer.stop();
}

void CEmulatorView::OnInitialUpdate()
{
    m_arm->clear();
    m_arm->addItem(QStringLiteral("Arm %1").arg(1));
    m_arm->setCurrentIndex(0);
    m_arm->setEnabled(false);
    SetHelpTopic(TerminalCommandTable::kDefaultHelpTopic);
    ShowOutput();
    m_input->setFocus(Qt::OtherFocusReason);
}

void CEmulatorView::OnUpdate()
{
    // A line still executing (a WAITFOR pumps events while it polls) keeps the command it is
    // sending; the input is emptied all the same.
    if (!m_busy)
        m_session.ForgetLastCommand();
    WriteBack(QString(), 0);
    m_arm->show();
    m_input->show();
    m_output->show();
    SetHelpTopic(TerminalCommandTable::kDefaultHelpTopic);
    ShowOutput();
}

void CEmulatorView::ChooseCommand(int itemId)
{
    const TerminalMenuItem* item = TerminalCommandTable::FindItem(itemId);
    if (!item)
        return;
    SetHelpTopic(itemId - 10000);
    const QString prefix = QString::fromLatin1(item->prefix);
    m_input->setFocus(Qt::OtherFocusReason);
    ProcessInput(prefix);
}

void CEmulatorView::SubmitLine(const QString& line)
{
    m_input->setFocus(Qt::OtherFocusReason);
    ProcessInput(line + QLatin1Char('\r'));
}

bool CEmulatorView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::NoModifier) {
            Recall(key->key() == Qt::Key_Up);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CEmulatorView::Recall(bool older)
{
    const std::optional<QString> line = older ? m_history.Older(m_input->text()) : m_history.Newer();
    if (!line)
        return;
    // The recalled line is shown as it was executed (no typing steps), with its help topic.
    WriteBack(*line, line->size());
    SetHelpTopic(TerminalCommandTable::HelpTopicFor(*line));
}

void CEmulatorView::OnInputChanged(const QString& text)
{
    if (m_writingBack)
        return;
    ProcessInput(text);
}

void CEmulatorView::OnReturnPressed()
{
    // Enter executes the whole line, wherever the caret is.
    ProcessInput(m_input->text() + QLatin1Char('\r'));
}

void CEmulatorView::ProcessInput(QString text)
{
    if (text != m_session.LastCommand()) {
        const qsizetype p = LineBreakIn(text);
        if (p < 0) {
            if (text.size() < 8)
                text = TerminalCommandTable::TypedText(text);
            WriteBack(text, text.size());
            SetHelpTopic(TerminalCommandTable::HelpTopicFor(text));
        } else {
            text.truncate(p);
            if (p < 2 || m_busy) {
                // Too short to be a command (or a line is still running): it stays in the input.
                WriteBack(text, p);
            } else {
                WriteBack(QString(), 0);
                ExecuteTyped(text);
            }
        }
    }
    m_ui.SetStatusText(TerminalSession::kMessagePane, QStringLiteral("Ready"));
}

void CEmulatorView::SetHelpTopic(int topic)
{
    m_helpTopic = topic;
    // The application's F1 help takes the topic of the focused widget's nearest carrier.
    setProperty("helpContext", topic);
}

void CEmulatorView::WriteBack(const QString& text, qsizetype caret)
{
    m_writingBack = true;
    if (m_input->text() != text)
        m_input->setText(text);
    m_input->setCursorPosition(int(caret));
    m_writingBack = false;
}

void CEmulatorView::SetHistorySource(ChangeRecorder::HistorySource source)
{
    m_recorder = std::make_unique<ChangeRecorder>(std::move(source), QString());
}

void CEmulatorView::AttachLink()
{
    m_session.SetLink(nullptr);
    m_tappedLink.reset();
    m_link = m_connection.Link();
    // The same framing over a tap on the link's own port: the exchange is byte for byte the
    // one the link would make, and the hex view sees every byte.
    if (const auto* framed = dynamic_cast<const TerminalProtocol*>(m_link)) {
        auto tap = std::make_unique<TrafficTapStream>(m_link->Port(), [this](bool sent, QByteArrayView bytes) {
            m_transcript.AddTraffic(sent, bytes);
        });
        m_tappedLink = MakeProtocol(std::move(tap), framed->Kind(), m_link->UnitAddress());
    }
    VandtProtocol* used = m_tappedLink ? m_tappedLink.get() : m_link;
    if (m_recorder && used) {
        // The records name the device and document as they are now.
        m_recorder->SetDevice(BackupStore::DeviceText(m_connection.Document()));
        m_recorder->SetDocument(&m_connection.Document());
        used->SetObserver(m_recorder.get());
    }
    m_session.SetLink(used);
    m_session.SetUnitAddress(int(m_connection.Document().deviceAddress & 0xFF));
}

void CEmulatorView::ReleaseLink()
{
    // The link keeps what the line left on it (the command address, the outcome's status),
    // unless the configuration frame made a new one meanwhile.
    if (m_tappedLink && m_link && m_connection.Link() == m_link) {
        m_link->SetUnitAddress(m_tappedLink->UnitAddress());
        m_link->Port().SetStatus(m_tappedLink->Status());
    }
    // A link used without a tap gets back the connection's own watch.
    if (!m_tappedLink && m_link && m_connection.Link() == m_link)
        m_link->SetObserver(m_connection.Recorder());
    m_session.SetLink(m_connection.Link());
    m_tappedLink.reset();
    m_link = nullptr;
}

void CEmulatorView::ExecuteTyped(const QString& line)
{
    m_history.Add(line);
    AppSettings().setValue(kHistoryKey, m_history.Entries());
    AttachLink();
    m_busy = true;
    m_session.SubmitTypedLine(line);
    m_busy = false;
    ReleaseLink();
    AfterExecution();
}

void CEmulatorView::StepMacro()
{
    if (m_busy || !m_session.MacroPending())
        return;
    if (m_stepGate && !m_stepGate()) {
        m_macroTimer.start(50);
        return;
    }
    AttachLink();
    m_busy = true;
    m_session.Step();
    m_busy = false;
    ReleaseLink();
    AfterExecution();
}

void CEmulatorView::AfterExecution()
{
    ShowOutput();
    if (m_session.ExitRequested()) {
        emit ExitRequested();
        return;
    }
    if (m_session.MacroPending())
        m_macroTimer.start(0);
    emit Idle();
}

void CEmulatorView::SetTimeStamps(bool on)
{
    m_timeStamps = on;
    AppSettings().setValue(kTimeStampsKey, on);
    ShowOutput();
}

void CEmulatorView::SetHexView(bool on)
{
    m_hexView = on;
    AppSettings().setValue(kHexViewKey, on);
    ShowOutput();
}

void CEmulatorView::ShowOutput()
{
    const QString output = m_session.Output();
    m_transcript.FollowOutput(output.size());
    const QString text = m_timeStamps || m_hexView ? m_transcript.Render(m_timeStamps, m_hexView) : ForDisplay(output);
    if (text != m_shownText) {
        if (!m_shownText.isEmpty() && text.startsWith(m_shownText)) {
            QTextCursor end(m_output->document());
            end.movePosition(QTextCursor::End);
            end.insertText(text.mid(m_shownText.size()));
        } else {
            m_output->setPlainText(text);
        }
        m_shownText = text;
    }
    // The caret at the end keeps the newest line in view.
    QTextCursor caret = m_output->textCursor();
    caret.movePosition(QTextCursor::End);
    m_output->setTextCursor(caret);
    m_output->ensureCursorVisible();
}
