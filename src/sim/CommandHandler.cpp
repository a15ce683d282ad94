// The device's commands (see CommandHandler.h). Every reply is built from the device state;
// malformed arguments are rejected, never guessed at.
#include "CommandHandler.h"

#include "FrameFormat.h"
#include "ValueFormat.h"

#include <QDateTime>
#include <cmath>

namespace {

// A whole decimal number of at most digits characters, nothing else.
std::optional<uint32_t> Decimal(const QByteArray& text, int digits = 9)
{
    // Accepts only unsigned decimal digits, with no sign or blank, and at most digits characters.
    // With the default of 9, the largest value is 999999999, which fits in uint32_t. With digits
    // 3, "045" gives 45, while "1234" and "4a" give nullopt.
    if (text.isEmpty() || text.size() > digits)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Fewer than ten digits keep this product within uint32_t, so the accumulation cannot
        // wrap.
        value = value * 10 + uint32_t(c - '0');
    }
    return value;
}

QByteArray Padded(uint64_t value, int width)
{
    // Zero-fills on the left up to width. A longer number is not cut, because rightJustified does
    // not truncate by default: Padded(7, 3) is "007", and Padded(12345, 4) stays "12345".
    return QByteArray::number(qulonglong(value)).rightJustified(width, '0');
}

// Is the text a number as the device reads values: blanks, then an optional sign and digits
// with at most one decimal point (or comma), then an optional exponent; all blanks read as 0.
bool IsNumberText(const QString& text)
{
    const QString t = text.trimmed();
    // An empty or all-blank value passes, so a numeric write of blanks is not rejected here.
    if (t.isEmpty())
        return true;
    int i = 0;
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))
        ++i;
    int digits = 0;
    bool point = false;
    // Counts digits and lets through one '.' or ','. A second separator ends the scan, and the
    // final length check then fails: "1.2.3" stops at index 3, which is below 5.
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit()) {
            ++digits;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A lone sign or point has no digits and is not a number: "-" and "." fail, while "-.5"
    // passes.
    if (digits == 0)
        return false;
    // An exponent needs at least one digit after its optional sign. "1e" and "1e+" fail, while
    // "1e+5" passes.
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        const int start = i;
        while (i < t.size() && t[i].isDigit())
            ++i;
        if (i == start)
            return false;
    }
    // Anything left after the number makes the whole text invalid, so "12abc" fails.
    return i == t.size();
}

// The constructor gives each code here a reply equal to the command itself, unless the handler
// table already has an entry for that code.
const char* const kEchoedCodes[] = {
    // Commands of the terminal's menus whose reply is their echo.
    "AR", "SB", "PP", "IC", "MC",
    // Further commands the device accepts (authorisation, prompts, flow control, card reader).
    "SR", "CV", "CF", "SW", "OA", "BA", "AV", "RB", "RP", "TI", "CP", "DS", "LS", "TB", "SV",
    "WA", "WB", "WC", "WD", "WE", "WF", "WG", "WP", "WQ", "WX", "RK", "GK", "DA", "FS", "SS",
    "AB", "AU", "AP", "EB", "ET", "CT", "TA", "SA", "ST", "SP", "TD", "TW", "AO", "MS", "SF",
    "RN", "CD", "DI", "DD", "DU", "DQ",
};

} // namespace

// The "dd nnn" of a program code as --refuse and --drop-write name it.
QString CommandHandler::WriteKey(const QByteArray& directory, uint32_t number)
{
    // Pads the number to three digits, so directory "03" with number 7 gives "03 007". The same
    // text serves as the key for both RefusesWrite and DropsWrite.
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(directory)).arg(number, 3, 10, QLatin1Char('0'));
}

QByteArray CommandHandler::Rejected(int number)
{
    // The rejection is "NO" followed by at least two digits: 5 gives "NO05".
    return "NO" + Padded(uint32_t(number), 2);
}

CommandHandler::CommandHandler(DeviceState& state)
    : m_state(state)
{
    // Several codes share one handler, and that handler branches on the code it receives. Handle
    // passes each of them the code, the blank-split arguments and the raw command.
    m_handlers = {
        {"PV", &CommandHandler::ReadValue},          {"XV", &CommandHandler::ReadValue},
        {"PC", &CommandHandler::WriteValue},         {"XC", &CommandHandler::WriteLevel},
        {"EQ", &CommandHandler::Status},             {"RS", &CommandHandler::StatusCodes},
        {"EA", &CommandHandler::StatusCodes},        {"RA", &CommandHandler::StatusCodes},
        {"RR", &CommandHandler::StatusCodes},        {"GP", &CommandHandler::Firmware},
        {"LO", &CommandHandler::LogOff},             {"ES", &CommandHandler::LogLatest},
        {"PS", &CommandHandler::LogLatest},          {"ER", &CommandHandler::LogEntry},
        {"PR", &CommandHandler::LogEntry},           {"TS", &CommandHandler::TransactionLatest},
        {"TR", &CommandHandler::TransactionEntry},   {"TU", &CommandHandler::TransactionEntry},
        {"AT", &CommandHandler::TransactionData},    {"LT", &CommandHandler::TransactionData},
        {"LP", &CommandHandler::TransactionData},    {"LD", &CommandHandler::TransactionData},
        {"RL", &CommandHandler::TransactionData},    {"RT", &CommandHandler::TransactionData},
        {"TN", &CommandHandler::TransactionData},    {"PT", &CommandHandler::PrintReport},
        {"GD", &CommandHandler::GetDate},            {"SD", &CommandHandler::SetDate},
        {"UF", &CommandHandler::RamExecutive},       {"BR", &CommandHandler::UserRegister},
        {"BW", &CommandHandler::UserRegister},       {"RE", &CommandHandler::ResetFlag},
        {"OR", &CommandHandler::OutputRelay},        {"FL", &CommandHandler::Measurement},
        {"RD", &CommandHandler::Measurement},        {"RQ", &CommandHandler::Measurement},
        {"PF", &CommandHandler::Measurement},        {"VT", &CommandHandler::Measurement},
        {"DY", &CommandHandler::Measurement},        {"IR", &CommandHandler::Forwarded},
        {"MR", &CommandHandler::Forwarded},
    };
    // The contains check keeps every handler already set in the table above. The codes not in that
    // table fall through to Echo.
    for (const char* code : kEchoedCodes) {
        if (!m_handlers.contains(code))
            m_handlers.insert(code, &CommandHandler::Echo);
    }
    // "IC" and "MC" also keep their command for the response query.
    m_handlers.insert("IC", &CommandHandler::Forwarded);
    // QHash::insert replaces an existing entry, so these lines override the Echo entries the loop
    // just gave "IC", "MC" and "PP".
    m_handlers.insert("MC", &CommandHandler::Forwarded);
    // "PP" uses PrintReport and gets the same header reply as "PT", but without the report
    // trailer, which is added only for "PT".
    m_handlers.insert("PP", &CommandHandler::PrintReport);
}

SimReply CommandHandler::Handle(const QByteArray& command)
{
    // In the RAM executive nothing is answered, not even a malformed command, so this check comes
    // before any parsing.
    if (m_state.InRamExecutive())
        return SimReply::Silent();
    // The command word is two letters, followed by nothing or a blank and its arguments.
    if (command.size() < 2 || (command.size() > 2 && command[2] != ' '))
        return {Rejected(InvalidCommand)};
    // The lookup is case-sensitive, so "pv" is rejected as an invalid command.
    const QByteArray code = command.left(2);
    const auto it = m_handlers.constFind(code);
    if (it == m_handlers.constEnd())
        return {Rejected(InvalidCommand)};
    // simplified collapses runs of blanks, and the loop drops the single empty piece that an
    // argument-free command leaves. For example, "PV 03   7" gives ["03", "7"].
    const QList<QByteArray> args = command.mid(2).simplified().split(' ');
    QList<QByteArray> nonEmpty;
    for (const QByteArray& a : args) {
        if (!a.isEmpty())
            nonEmpty << a;
    }
    // Calls the member function stored for the code. Handlers that care about the original spacing
    // use the raw command.
    return (this->*(*it))(code, nonEmpty, command);
}

SimReply CommandHandler::ReadValue(const QByteArray& code, const QList<QByteArray>& args, const QByteArray&)
{
    if (args.size() != 2)
        return {Rejected(InvalidCommand)};
    // The directory must be exactly two characters and the number at most three digits. The echo
    // then re-pads the number, so "PV 03 7" replies with "PV 03 007 " followed by the value.
    const std::optional<uint32_t> number = Decimal(args[1], 3);
    if (args[0].size() != 2 || !number)
        return {Rejected(InvalidCommand)};
    DBParam* p = m_state.FindProgramCode(QString::fromLatin1(args[0]), int(*number));
    if (!p)
        return {Rejected(ProgramCodeNotUsed)};
    // The echo is normalised to three digits, so the value always starts at offset 10.
    const QByteArray echo = code + ' ' + args[0] + ' ' + Padded(*number, 3) + ' ';
    // XV reports the security level instead of the value, and only for a parameter whose
    // definition has one.
    if (code == "XV") {
        if (!p->def->HasSecurityLevel())
            return {Rejected(OperationNotAllowed)};
        return {echo + QByteArray::number(m_state.Document().GetSecurityLevel(*p))};
    }
    // The live value is refreshed before formatting, so the reply shows the current value rather
    // than the last stored one.
    m_state.RefreshLiveValue(*p);
    return {echo + FormatValue(*p, m_state.Document().Image()).toLatin1()};
}

SimReply CommandHandler::WriteValue(const QByteArray&, const QList<QByteArray>& args, const QByteArray& command)
{
    // "PC dd nnn value": the value is everything after the blank that follows the number, as
    // it was sent (a number may be padded with blanks, a text may hold blanks).
    if (args.size() < 2)
        return {Rejected(InvalidCommand)};
    const std::optional<uint32_t> number = Decimal(args[1], 3);
    if (args[0].size() != 2 || !number)
        return {Rejected(InvalidCommand)};
    // Finds the directory from offset 2, then the number after it, and takes everything that
    // follows as the value. For "PC 03 007 12.5" the number is at 6, so mid(9) is " 12.5".
    const qsizetype numberAt = command.indexOf(args[1], command.indexOf(args[0], 2) + 2);
    QByteArray value = command.mid(numberAt + args[1].size());
    if (!value.isEmpty()) {
        // Exactly one separating blank is dropped, and any further blanks stay as padding. A tab
        // after the number is rejected.
        if (value[0] != ' ')
            return {Rejected(InvalidCommand)};
        value.remove(0, 1);
    }

    // A write asks for program mode first; a locked device refuses it.
    if (!m_state.EnterProgramMode())
        return {Rejected(MustBeInProgramMode)};
    DBParam* p = m_state.FindProgramCode(QString::fromLatin1(args[0]), int(*number));
    if (!p)
        return {Rejected(ProgramCodeNotUsed)};
    if (p->IsReadOnly())
        return {Rejected(OperationNotAllowed)};
    const QString key = WriteKey(args[0], *number);
    if (m_state.RefusesWrite(key))
        return {Rejected(OperationNotAllowed)};

    const ParamDef& def = *p->def;
    QString text = QString::fromLatin1(value);
    // For texts, maximum is the largest length allowed. With maximum 8, "ABC     " is stored as
    // "ABC", while a nine-character text is refused.
    if (def.type == ValueType::Text) {
        // Texts come padded to their display width; the padding is not part of the value.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        if (text.size() > int(def.maximum))
            return {Rejected(ValueOutOfRange)};
    } else {
        // Numbers are checked against the range after the comma becomes a point and the value is
        // converted by ToSingle. For example, " 12,5" is stored as the text "12.5".
        if (!IsNumberText(text))
            return {Rejected(ValueOutOfRange)};
        QString number = text.trimmed();
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        const float v = ToSingle(LeadingReal(number));
        if (std::isnan(v) || v < def.minimum || v > def.maximum)
            return {Rejected(ValueOutOfRange)};
        text = number;
    }
    // A dropped write still goes through every check above, so an invalid value is refused even
    // when the write would have been dropped.
    if (m_state.DropsWrite(key))
        return {command}; // acknowledged, not stored
    // The acknowledgement is the full command as received, padding included.
    if (!StoreValue(m_state.Document().Image(), *p, text))
        return {Rejected(InternalError)};
    return {command};
}

SimReply CommandHandler::WriteLevel(const QByteArray&, const QList<QByteArray>& args, const QByteArray& command)
{
    // "XC dd nnn l" needs all three arguments. The level range is checked only after program mode,
    // the parameter, its security level and the refusal list have all passed.
    if (args.size() != 3)
        return {Rejected(InvalidCommand)};
    const std::optional<uint32_t> number = Decimal(args[1], 3);
    const std::optional<uint32_t> level = Decimal(args[2], 3);
    if (args[0].size() != 2 || !number || !level)
        return {Rejected(InvalidCommand)};
    if (!m_state.EnterProgramMode())
        return {Rejected(MustBeInProgramMode)};
    DBParam* p = m_state.FindProgramCode(QString::fromLatin1(args[0]), int(*number));
    if (!p)
        return {Rejected(ProgramCodeNotUsed)};
    if (!p->def->HasSecurityLevel())
        return {Rejected(OperationNotAllowed)};
    const QString key = WriteKey(args[0], *number);
    if (m_state.RefusesWrite(key))
        return {Rejected(OperationNotAllowed)};
    // Only levels 1 to 3 are accepted. A dropped write still replies with the acknowledgement.
    if (*level < 1 || *level > 3)
        return {Rejected(ValueOutOfRange)};
    if (!m_state.DropsWrite(key))
        m_state.Document().SetSecurityLevel(*p, uint8_t(*level));
    return {command};
}

SimReply CommandHandler::Status(const QByteArray&, const QList<QByteArray>& args, const QByteArray&)
{
    if (!args.isEmpty())
        return {Rejected(InvalidCommand)};
    return {m_state.Flags().Query()};
}

SimReply CommandHandler::StatusCodes(const QByteArray& code, const QList<QByteArray>& args, const QByteArray& command)
{
    // Lists the names of the set flags, each after a blank; with no flag set, the reply is the
    // bare "RS".
    if (code == "RS") {
        if (!args.isEmpty())
            return {Rejected(InvalidCommand)};
        QByteArray reply = "RS";
        for (const QString& name : m_state.Flags().SetNames())
            reply += ' ' + name.toLatin1();
        return {reply};
    }
    if (code == "RR")
        return {args.isEmpty() ? QByteArray("RR 01") : Rejected(InvalidCommand)};
    // "EA dd" and "RA dd": the alarms of a directory; the simulated device has none active.
    if (args.size() != 1 || !Decimal(args[0], 2))
        return {Rejected(InvalidCommand)};
    return {code == "EA" ? command + " 00000000" : command};
}

SimReply CommandHandler::Firmware(const QByteArray&, const QList<QByteArray>& args, const QByteArray&)
{
    if (!args.isEmpty())
        return {Rejected(InvalidCommand)};
    // The CRC is given in upper-case hexadecimal padded to eight digits, so 0xABC replies "GP
    // 00000ABC".
    return {"GP " + QByteArray::number(m_state.FirmwareCrc(), 16).toUpper().rightJustified(8, '0')};
}

SimReply CommandHandler::LogOff(const QByteArray&, const QList<QByteArray>& args, const QByteArray& command)
{
    if (!args.isEmpty())
        return {Rejected(InvalidCommand)};
    // Logging off outside program mode is rejected, and the state is left unchanged.
    if (!m_state.InProgramMode())
        return {Rejected(NotInProgramMode)};
    m_state.LeaveProgramMode();
    return {command};
}

SimReply CommandHandler::LogLatest(const QByteArray& code, const QList<QByteArray>& args, const QByteArray&)
{
    if (!args.isEmpty())
        return {Rejected(InvalidCommand)};
    const uint32_t latest = code == "ES" ? m_state.Logs().EventCount() : m_state.Logs().AuditCount();
    // No blank follows the code. The first entry number is 1 when there are any entries, otherwise
    // 0: with 12 events the reply is "ES0001 0012", and with none it is "ES0000 0000".
    return {code + Padded(latest > 0 ? 1 : 0, 4) + ' ' + Padded(latest, 4)};
}

SimReply CommandHandler::LogEntry(const QByteArray& code, const QList<QByteArray>& args, const QByteArray&)
{
    // Exactly one argument of up to nine digits is accepted. The entry is then echoed as, for
    // example, "ER0005 " followed by its text.
    const std::optional<uint32_t> n = args.size() == 1 ? Decimal(args[0]) : std::nullopt;
    if (!n)
        return {Rejected(InvalidCommand)};
    const std::optional<QByteArray> entry = code == "ER" ? m_state.Logs().Event(*n) : m_state.Logs().Audit(*n);
    if (!entry)
        return {Rejected(DataNotAvailable)};
    return {code + Padded(*n, 4) + ' ' + *entry};
}

SimReply CommandHandler::TransactionLatest(const QByteArray&, const QList<QByteArray>& args, const QByteArray&)
{
    if (!args.isEmpty())
        return {Rejected(InvalidCommand)};
    // With no transaction ever done, the reply is a rejection. Otherwise the reply is
    // NextTransactionNumber, not the latest number.
    if (!m_state.Logs().LatestTransactionNumber())
        return {Rejected(NoTransactionEverDone)};
    return {"TS " + Padded(m_state.Logs().NextTransactionNumber(), 4)};
}

std::optional<uint64_t> CommandHandler::TransactionArgument(const QList<QByteArray>& args, qsizetype index,
                                                            int* rejection) const
{
    // Resolves the transaction that a command's optional trailing number names. The result goes to
    // a caller that has preset rejection to InvalidCommand, and rejection is overwritten only on
    // failure.
    const DeviceLogs& logs = m_state.Logs();
    if (!logs.LatestTransactionNumber()) {
        *rejection = NoTransactionEverDone;
        return std::nullopt;
    }
    // Without a number, the sequence is TransactionsDone(), which stands for the most recent
    // transaction.
    if (index >= args.size())
        return logs.TransactionsDone();
    // The number must be the last argument and have at most four digits. An extra argument after
    // it leaves n empty and is rejected as InvalidCommand.
    const std::optional<uint32_t> n = index == args.size() - 1 ? Decimal(args[index], 4) : std::nullopt;
    if (!n) {
        *rejection = InvalidCommand;
        return std::nullopt;
    }
    // A well-formed number that the logs do not hold gives DataNotAvailable.
    const std::optional<uint64_t> sequence = logs.TransactionSequence(*n);
    if (!sequence)
        *rejection = DataNotAvailable;
    return sequence;
}

SimReply CommandHandler::TransactionEntry(const QByteArray& code, const QList<QByteArray>& args, const QByteArray&)
{
    // TR and TU need exactly one argument, so here the transaction number is required.
    if (args.size() != 1)
        return {Rejected(InvalidCommand)};
    int rejection = InvalidCommand;
    const std::optional<uint64_t> sequence = TransactionArgument(args, 0, &rejection);
    if (!sequence)
        return {Rejected(rejection)};
    const DeviceLogs& logs = m_state.Logs();
    if (code == "TR")
        return {"TR " + logs.TransactionRecord(*sequence)};
    // TU pads the transaction number to four digits and then adds " USER: " and the stored user
    // data.
    return {"TU " + Padded(DeviceLogs::NumberOf(*sequence), 4) + " USER: " + logs.TransactionUserData(*sequence)};
}

SimReply CommandHandler::TransactionData(const QByteArray& code, const QList<QByteArray>& args, const QByteArray& command)
{
    // The commands' own arguments come first; a trailing transaction number is optional.
    //   AT x [nnn]   LT/LP/LD R | yy [nnn]   RL [nnn]   RT t [rr] [nnn]   TN [nnn]
    qsizetype own = 0;
    // own counts a command's own arguments before the optional transaction number. For RT, two
    // arguments are read as t plus a transaction number, and only three make rr its own argument.
    if (code == "AT" || code == "LT" || code == "LP" || code == "LD")
        own = 1;
    else if (code == "RT")
        own = args.size() >= 3 ? 2 : 1;
    // RL and TN have no arguments of their own, so they take zero or one argument.
    if (args.size() < own || args.size() > own + 1)
        return {Rejected(InvalidCommand)};
    int rejection = InvalidCommand;
    const std::optional<uint64_t> sequence = TransactionArgument(args, own, &rejection);
    if (!sequence)
        return {Rejected(rejection)};
    const uint64_t s = *sequence;
    QByteArray value;
    // Every value is derived from the sequence s. With s = 123: LT gives 55 + 12.3, which is
    // "0067.3"; LP gives 20 + 2.3, which is "0022.3"; LD gives 0.72 + 0.003, which is "0.7230";
    // and RL gives 1 << 3, which is "0008".
    if (code == "AT")
        value = QByteArray::number(double(DeviceLogs::GrossTenths(s)) / 2000.0, 'f', 1).rightJustified(8, '0');
    else if (code == "LT")
        value = QByteArray::number(55.0 + double(s % 300) / 10.0, 'f', 1).rightJustified(6, '0');
    else if (code == "LP")
        value = QByteArray::number(20.0 + double(s % 50) / 10.0, 'f', 1).rightJustified(6, '0');
    else if (code == "LD")
        value = QByteArray::number(0.72 + double(s % 40) / 1000.0, 'f', 4);
    else if (code == "RL")
        value = Padded(1u << (s % 4), 4);
    else if (code == "RT")
        value = QByteArray::number(double(DeviceLogs::GrossTenths(s)) / 10.0, 'f', 1).rightJustified(8, '0');
    else
        value = Padded(DeviceLogs::NumberOf(s), 4) + ' '
            + DeviceLogs::StampOf(s, 29).toString(QStringLiteral("MM/dd/yy HH:mm:ss")).toLatin1();
    // The value follows the command as received, with its original spacing.
    return {command + ' ' + value};
}

SimReply CommandHandler::PrintReport(const QByteArray& code, const QList<QByteArray>& args, const QByteArray&)
{
    // PT and PP take at most one argument, and without it they use the latest transaction.
    if (args.size() > 1)
        return {Rejected(InvalidCommand)};
    int rejection = InvalidCommand;
    const std::optional<uint64_t> sequence = TransactionArgument(args, 0, &rejection);
    if (!sequence)
        return {Rejected(rejection)};
    // The reply echoes the code and the transaction number padded to four digits.
    SimReply reply{code + ' ' + Padded(DeviceLogs::NumberOf(*sequence), 4)};
    if (code == "PT") {
        // The report goes to the host after the reply, ended by a form feed and a line end.
        reply.trailer = m_state.Logs().TransactionReport(*sequence);
        reply.trailer += FrameFormat::kFormFeed;
        reply.trailer += "\r\n";
    }
    return reply;
}

SimReply CommandHandler::GetDate(const QByteArray&, const QList<QByteArray>& args, const QByteArray&)
{
    if (!args.isEmpty())
        return {Rejected(InvalidCommand)};
    // The read-back uses a four-digit year, as SD expects.
    return {"GD " + m_state.Now().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")).toLatin1()};
}

SimReply CommandHandler::SetDate(const QByteArray&, const QList<QByteArray>& args, const QByteArray& command)
{
    // "SD mmddyyyy hhMM a" with a = A (before noon), P (after noon) or M (24-hour clock).
    if (args.size() != 3 || args[0].size() != 8 || args[1].size() != 4 || args[2].size() != 1)
        return {Rejected(InvalidCommand)};
    // The sizes were checked above, so these parses fail only on a non-digit.
    const std::optional<uint32_t> date = Decimal(args[0], 8);
    const std::optional<uint32_t> time = Decimal(args[1], 4);
    const char half = args[2][0];
    if (!date || !time || (half != 'A' && half != 'P' && half != 'M'))
        return {Rejected(InvalidCommand)};
    // In mmddyyyy, the last four digits are the year, the first two the month, and the two in
    // between the day.
    const QDate d(int(*date % 10000), int(*date / 1000000), int(*date / 10000 % 100));
    int hour = int(*time / 100);
    const int minute = int(*time % 100);
    // On a 12-hour clock, 12 maps to 0 before the P offset. "1200 A" becomes 00:00, "1200 P"
    // becomes 12:00, and "0130 P" becomes 13:30.
    if (half != 'M') {
        if (hour < 1 || hour > 12)
            return {Rejected(ValueOutOfRange)};
        hour = hour % 12 + (half == 'P' ? 12 : 0);
    }
    const QTime t(hour, minute);
    // An impossible date or time, such as month 13 or minute 60, is refused as out of range rather
    // than as invalid.
    if (!d.isValid() || !t.isValid())
        return {Rejected(ValueOutOfRange)};
    m_state.SetClock(QDateTime(d, t));
    return {command};
}

SimReply CommandHandler::RamExecutive(const QByteArray&, const QList<QByteArray>& args, const QByteArray& command)
{
    if (!args.isEmpty())
        return {Rejected(InvalidCommand)};
    // The reply still goes out; from then on the RAM executive answers nothing.
    m_state.StartRamExecutive();
    // StartRamExecutive has already run when this echo is returned, so the reply to UF is the last
    // one Handle gives until the RAM executive ends.
    return {command};
}

SimReply CommandHandler::UserRegister(const QByteArray& code, const QList<QByteArray>& args, const QByteArray& command)
{
    // "BR x yyy" and "BW x yyy d..d"; x = B, F, T, S (and A for writes: an alarm).
    if (args.size() < 2 || args[0].size() != 1)
        return {Rejected(InvalidCommand)};
    const char kind = args[0][0];
    const std::optional<uint32_t> reg = Decimal(args[1], 3);
    // Kind A is accepted only for BW. BR with A is rejected as InvalidCommand.
    const bool knownKind = kind == 'B' || kind == 'F' || kind == 'T' || kind == 'S' || (kind == 'A' && code == "BW");
    if (!reg || !knownKind)
        return {Rejected(InvalidCommand)};
    if (code == "BR") {
        if (args.size() != 2)
            return {Rejected(InvalidCommand)};
        return {command + ' ' + m_state.UserRegister(kind, int(*reg))};
    }
    if (args.size() < 3)
        return {Rejected(InvalidCommand)};
    // The data is everything after the register number, trimmed, so a blank inside it is kept. For
    // example, "BW F 012 3.5" stores "3.5".
    QByteArray data = command.mid(command.indexOf(args[1], 4) + args[1].size()).trimmed();
    // B takes only "0" or "1", and F must parse as a double. Every kind is limited to 64 bytes.
    if (kind == 'B' && data != "0" && data != "1")
        return {Rejected(ValueOutOfRange)};
    if (kind == 'F') {
        bool ok = false;
        data.toDouble(&ok);
        if (!ok)
            return {Rejected(ValueOutOfRange)};
    }
    if (data.size() > 64)
        return {Rejected(ValueOutOfRange)};
    m_state.SetUserRegister(kind, int(*reg), data);
    return {command};
}

SimReply CommandHandler::ResetFlag(const QByteArray&, const QList<QByteArray>& args, const QByteArray& command)
{
    if (args.size() != 1)
        return {Rejected(InvalidCommand)};
    // The flag name must be known and given in upper case. When it is, only that flag is cleared.
    const std::optional<int> flag = StatusFlags::Find(QString::fromLatin1(args[0]));
    if (!flag || args[0] != args[0].toUpper())
        return {Rejected(ValueOutOfRange)};
    m_state.Flags().Set(*flag, false);
    return {command};
}

SimReply CommandHandler::OutputRelay(const QByteArray&, const QList<QByteArray>& args, const QByteArray& command)
{
    // The relay number may have one or two digits, and the state must be 0 or 1. Nothing is
    // stored, and the command is echoed.
    if (args.size() != 2 || !Decimal(args[0], 2))
        return {Rejected(InvalidCommand)};
    if (args[1] != "0" && args[1] != "1")
        return {Rejected(ValueOutOfRange)};
    return {command};
}

SimReply CommandHandler::Measurement(const QByteArray& code, const QList<QByteArray>& args, const QByteArray& command)
{
    if (code == "FL" || code == "RQ" || code == "PF") {
        if (!args.isEmpty())
            return {Rejected(InvalidCommand)};
        // FL takes the next pulse count from the state, padded to ten digits.
        if (code == "FL")
            return {"FL " + Padded(m_state.NextPulseCount(), 10)};
        if (code == "RQ")
            return {"RQ 0000.0"};
        // PF reports a moment three days before the simulated clock's current time.
        return {"PF " + m_state.Now().addDays(-3).toString(QStringLiteral("MM/dd/yy HH:mm:ss")).toLatin1()};
    }
    if (args.isEmpty())
        return {Rejected(InvalidCommand)};
    if (code == "RD") {
        if (args.size() != 1 || (args[0] != "T" && args[0] != "P" && args[0] != "D"))
            return {Rejected(InvalidCommand)};
        // The temperature, pressure and density readings are fixed texts.
        const char* value = args[0] == "T" ? "0060.5" : args[0] == "P" ? "0025.0" : "0.7450";
        return {command + ' ' + value};
    }
    if (code == "VT") {
        if (args.size() > 2)
            return {Rejected(InvalidCommand)};
        // The total grows by 1000 per finished transaction: three done give 15345, which is sent
        // as "0000015345".
        return {command + ' ' + Padded(m_state.Logs().TransactionsDone() * 1000 + 12345, 10)};
    }
    // "DY xxyy": one dynamic display item.
    if (args.size() != 1 || !Decimal(args[0], 4) || args[0].size() != 4)
        return {Rejected(InvalidCommand)};
    // The DY argument must be exactly four digits, and the item is always reported as zero.
    return {command + " 000000.0"};
}

SimReply CommandHandler::Forwarded(const QByteArray& code, const QList<QByteArray>& args, const QByteArray& command)
{
    // "IC cmd" / "MC cmd" pass a command to a smart injector or mass meter; "IR" / "MR" fetch
    // its answer, which the simulated devices give as an acknowledgement of the last command.
    QByteArray& last = (code == "IC" || code == "IR") ? m_state.lastInjectorCommand : m_state.lastMeterCommand;
    if (code == "IC" || code == "MC") {
        if (args.isEmpty())
            return {Rejected(InvalidCommand)};
        // The text after "IC " or "MC " is stored, with any inner blanks kept.
        last = command.mid(3).trimmed();
        return {command};
    }
    if (!args.isEmpty())
        return {Rejected(InvalidCommand)};
    // Before any command has been passed to that device, there is nothing to answer.
    if (last.isEmpty())
        return {Rejected(DataNotAvailable)};
    return {code + " ACK " + last};
}

SimReply CommandHandler::Echo(const QByteArray&, const QList<QByteArray>&, const QByteArray& command)
{
    // Used for every code in kEchoedCodes except IC, MC and PP. The arguments are not checked, and
    // any command of that code is echoed as it was received.
    return {command};
}
