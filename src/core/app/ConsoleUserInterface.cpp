// Console answers to the user-interface seam (see ConsoleUserInterface.h).
#include "ConsoleUserInterface.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>

namespace {

// The line is redrawn at most this often, so a fast walk does not flood the terminal.
constexpr qint64 kRedrawMs = 100;

// Converts to the local 8-bit encoding and writes the bytes as they are, with no newline and no
// flush; callers add the line end, and DrawProgress flushes after drawing.
void Print(FILE* f, const QString& s)
{
    const QByteArray b = s.toLocal8Bit();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), f);
}

// The leading words of a progress text that say what is done: "Reading data to X" ->
// "Reading", "Backing up the device..." -> "Backing up"; "Working" when it names none.
QString LeadingVerb(const QString& text)
{
    QStringList verb;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // "up" counts only after a word ending in "ing", so a text that starts with "up" gives
        // "Working".
        if (!(word.endsWith(QLatin1String("ing")) || (!verb.isEmpty() && word == QLatin1String("up"))))
            break;
        verb << word;
    }
    return verb.isEmpty() ? QStringLiteral("Working") : verb.join(QLatin1Char(' '));
}

} // namespace

ConsoleUserInterface::ConsoleUserInterface(FILE* err)
    : m_err(err)
{
}

// Answers without asking. An Ok box is always Ok, and questions follow m_assumeYes. Retry boxes
// follow m_errorPolicy, within m_maxRetries. The retry count is reset by ProgressBegin and by each
// ProgressSetPos, so the limit holds per progress position.
int ConsoleUserInterface::MessageBox(const QString& text, const QString& caption, Buttons buttons, Icon)
{
    // A message breaks into the progress line: it starts a line of its own.
    if (m_drawn)
        Print(m_err, QStringLiteral("\n"));
    // Clearing the last line means the next progress draw is not skipped as unchanged after the
    // message has broken into it.
    m_drawn = false;
    m_lastLine.clear();
    Print(m_err, m_messagePrefix);
    if (!caption.isEmpty() && caption != ApplicationTitle())
        Print(m_err, caption + QStringLiteral(": "));
    Print(m_err, text + QLatin1Char('\n'));
    switch (buttons) {
    case Buttons::Ok:
        return Ok;
    case Buttons::OkCancel:
        return m_assumeYes ? Ok : Cancel;
    case Buttons::YesNo:
        return m_assumeYes ? Yes : No;
    case Buttons::YesNoCancel:
        return m_assumeYes ? Yes : Cancel;
    case Buttons::RetryCancel:
        // This box has no Ignore, so the Ignore and Abort policies both give Cancel.
        if (m_errorPolicy == ErrorPolicy::Retry && m_retriesUsed < m_maxRetries) {
            ++m_retriesUsed;
            return Retry;
        }
        return Cancel;
    case Buttons::AbortRetryIgnore:
        switch (m_errorPolicy) {
        case ErrorPolicy::Ignore:
            return Ignore;
        case ErrorPolicy::Retry:
            if (m_retriesUsed < m_maxRetries) {
                ++m_retriesUsed;
                return Retry;
            }
            return Abort;
        case ErrorPolicy::Abort:
            return Abort;
        }
    }
    // Reached for a buttons value outside the cases above.
    return Cancel;
}

void ConsoleUserInterface::SetProgressUnit(const QString& noun, const QString& verb, bool ofTotal)
{
    m_verb = verb;
    m_noun = noun;
    m_ofTotal = ofTotal;
}

void ConsoleUserInterface::ProgressBegin(const QString& title, const QString& text, int lower, int upper)
{
    m_title = title;
    m_text = text;
    m_lower = lower;
    m_upper = upper;
    m_pos = lower;
    m_retriesUsed = 0;
    m_started.start();
    // A forced draw shows the first line at once, without waiting for the redraw interval.
    DrawProgress(true);
}

void ConsoleUserInterface::ProgressSetText(const QString& text)
{
    m_text = text;
    DrawProgress();
}

void ConsoleUserInterface::ProgressSetPos(int pos)
{
    m_pos = pos;
    m_retriesUsed = 0;
    DrawProgress();
}

void ConsoleUserInterface::ProgressStep()
{
    ProgressSetPos(m_pos + 1);
}

void ConsoleUserInterface::ProgressFinish(const QString& text, bool)
{
    m_text = text;
    // With the position at the upper bound, the last line shows done equal to total before the
    // line is ended.
    m_pos = m_upper;
    DrawProgress(true);
    ProgressEnd();
}

void ConsoleUserInterface::ProgressEnd()
{
    // A line end is printed only when a progress line is on screen, so later output starts on a
    // fresh line.
    if (m_progress && m_drawn)
        Print(m_err, QStringLiteral("\n"));
    m_drawn = false;
    m_lastLine.clear();
}

QString ConsoleUserInterface::ProgressLine(int done, int total, qint64 elapsedMs) const
{
    const bool counted = !m_noun.isEmpty();
    const QString verb = m_verb.isEmpty() ? LeadingVerb(m_text) : m_verb;
    QString line;
    if (counted && !m_ofTotal)
        return QStringLiteral("%1 %2 %3").arg(verb).arg(done).arg(m_noun);
    if (counted)
        line = QStringLiteral("%1 %2/%3 %4").arg(verb).arg(done).arg(total).arg(m_noun);
    else
        line = QStringLiteral("%1 %2/%3").arg(m_title.trimmed()).arg(done).arg(total);
    // The time left follows from the pace so far, once there is one.
    if (done > 0 && done < total) {
        // Remaining time scales the elapsed time by the work left per item done. For example, 4000
        // ms for 20 of 100 gives 4000*80/20 = 16000 ms, which shows as "16 s left". Adding 999
        // rounds up to whole seconds.
        const qint64 leftMs = elapsedMs * (total - done) / done;
        line += QStringLiteral(", %1 s left").arg((leftMs + 999) / 1000);
    }
    if (!counted && !m_text.trimmed().isEmpty())
        line += QStringLiteral(": ") + m_text.trimmed();
    return line;
}

void ConsoleUserInterface::DrawProgress(bool force)
{
    if (!m_progress)
        return;
    // A range given upside down counts as empty, and the position is clamped into 0..total.
    const int total = std::max(0, m_upper - m_lower);
    const int done = std::clamp(m_pos - m_lower, 0, total);
    // Unforced redraws within kRedrawMs of the last one are skipped, unless the work is complete,
    // so the final count always shows.
    if (!force && done < total && m_lastDraw.isValid() && m_lastDraw.elapsed() < kRedrawMs)
        return;
    const QString line = ProgressLine(done, total, m_started.isValid() ? m_started.elapsed() : 0);
    if (line == m_lastLine)
        return;
    m_lastLine = line;
    m_lastDraw.start();
    m_drawn = true;
    // The carriage return goes back to the line start and ESC[K clears the rest, so a shorter line
    // leaves no characters of the old one.
    Print(m_err, QStringLiteral("\r%1\x1b[K").arg(line));
    std::fflush(m_err);
}

std::optional<QString> ConsoleUserInterface::ChooseSaveFile(const QString&, const QString& suggestedName,
                                                            const QString&)
{
    // The command line names its files; a suggestion is taken as it stands.
    if (suggestedName.isEmpty())
        return std::nullopt;
    return suggestedName;
}

std::optional<QString> ConsoleUserInterface::ChooseOpenFile(const QString&, const QString&)
{
    return std::nullopt;
}

std::optional<QString> ConsoleUserInterface::AskAccessCode(const QString&)
{
    // Gives whatever access code was set, without prompting.
    return m_accessCode;
}

int ConsoleUserInterface::ChooseFromList(const QString&, const QStringList& items)
{
    // Only a one-item list is answered; an empty or longer list gives -1.
    return items.size() == 1 ? 0 : -1;
}

void ConsoleUserInterface::SetStatusText(int, const QString&)
{
}
