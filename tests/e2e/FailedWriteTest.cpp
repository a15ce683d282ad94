// A write that fails is a failure: every command that saves a file, run on a full disk, exits
// 1 with the system's reason and leaves the old file as it was (and nothing beside it); an
// output that is a character device or a FIFO is written in place and stays what it is; an
// output that is the command's input is refused; a backup that cannot be written stops a dump
// before anything reaches the device, and a read into a full device fails. The full disk is a small tmpfs mounted for the test,
// which needs root (as CI runs): elsewhere those cases are skipped with a message.
#include "CliRun.h"
#include "SimProcess.h"

#include "CquillTrakDoc.h"
#include "ScriptedUserInterface.h"
#include "ValueFormat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using testsupport::CliOptions;
using testsupport::CliRun;
using testsupport::ReadFileBytes;
using testsupport::RunCli;
using testsupport::WriteFileBytes;

QStringList Listing(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool IsRoot()
{
    return ::geteuid() == 0;
}

mode_t TypeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// A tmpfs of a few pages mounted on a temporary folder, unmounted again at the end.
class SmallDisk {
public:
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }
    bool Mount(const char* size)
    {
        m_mounted = m_dir.isValid()
            && QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                           QStringLiteral("size=%1,mode=0700").arg(QLatin1String(size)),
                                                           QStringLiteral("tmpfs"), m_dir.path()})
                == 0;
        return m_mounted;
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString Root() const { return m_dir.path(); }
    // Takes every free byte, so the next write fails for want of space.
    bool Fill() const
    {
        QFile filler(Path(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("x", 1) == 1) {
        }
        return true;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// One file of every kind the commands edit, made by the tool itself, in dir.
class Samples {
public:
    explicit Samples(QString dir)
        : m_dir(std::move(dir))
    {
    }
    QString Path(const char* name) const { return QDir(m_dir).filePath(QString::fromLatin1(name)); }
    bool Make() const
    {
        const QStringList steps[] = {
            {"new", Path("doc.qcf")},
            {"export", Path("doc.qcf"), "--format", "csv", "-o", Path("doc.csv")},
            {"report", "new", Path("R.RPF")},
            {"report", "add", Path("R.RPF"), "--line", "1", "--column", "1", "--type", "text", "--text", "A"},
            {"image", "build", Path("R.RPF"), "-o", Path("R.CFG")},
            {"display", "new", Path("D.DPF")},
            {"eq", "new", Path("E.EQF")},
            {"lang", "new", Path("L.LGF"), "--name", "Test"},
            {"lang", "export", Path("L.LGF"), "-o", Path("L.csv")},
        };
        for (const QStringList& args : steps) {
            const CliRun r = RunCli(args);
            if (r.exitCode != 0) {
                ADD_FAILURE() << qPrintable(args.join(QLatin1Char(' '))) << ": " << qPrintable(r.err);
                return false;
            }
        }
        // The outputs the commands below replace, with a content of their own.
        for (const char* name : {"out.csv", "out.qcf", "out.CFG", "out.RPF", "outL.csv"}) {
            if (!WriteFileBytes(Path(name), "old content\n"))
                return false;
        }
        return true;
    }

private:
    QString m_dir;
};

// The commands that save a file without a device, each with the file it replaces.
struct SaveCase {
    const char* name;
    QStringList args;
    const char* target;
};

std::vector<SaveCase> SaveCases(const Samples& s)
{
    return {
        {"set", {"set", s.Path("doc.qcf"), "5", "143", "12"}, "doc.qcf"},
        {"report add", {"report", "add", s.Path("R.RPF"), "--line", "2", "--column", "1", "--type", "text", "--text", "B"}, "R.RPF"},
        {"display add", {"display", "add", s.Path("D.DPF"), "--line", "1", "--column", "1", "--type", "text", "--text", "B"}, "D.DPF"},
        {"eq add", {"eq", "add", s.Path("E.EQF"), "--target", "TEMPBOOL", "1"}, "E.EQF"},
        {"lang set", {"lang", "set", s.Path("L.LGF"), "5", "Texte"}, "L.LGF"},
        {"export", {"export", s.Path("doc.qcf"), "--format", "csv", "-o", s.Path("out.csv")}, "out.csv"},
        {"import", {"import", s.Path("doc.csv"), "-o", s.Path("out.qcf")}, "out.qcf"},
        {"image build", {"image", "build", s.Path("R.RPF"), "-o", s.Path("out.CFG")}, "out.CFG"},
        {"image read", {"image", "read", s.Path("R.CFG"), "--kind", "report", "-o", s.Path("out.RPF")}, "out.RPF"},
        {"lang export", {"lang", "export", s.Path("L.LGF"), "-o", s.Path("outL.csv")}, "outL.csv"},
    };
}

} // namespace

TEST(FailedWriteTest, EverySaveOnAFullDiskFailsAndKeepsTheOldFile)
{
    if (!IsRoot())
        GTEST_SKIP() << "a full disk is a tmpfs mounted for the test, which needs root";
    SmallDisk disk;
    ASSERT_TRUE(disk.Mount("1m")) << "mount -t tmpfs failed";
    const Samples samples(disk.Root());
    ASSERT_TRUE(samples.Make());
    ASSERT_TRUE(disk.Fill());
    for (const SaveCase& c : SaveCases(samples)) {
        SCOPED_TRACE(c.name);
        const QString target = samples.Path(c.target);
        const QByteArray before = ReadFileBytes(target);
        const QStringList files = Listing(disk.Root());
        const CliRun r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("No space left on device"))) << qPrintable(r.err);
        EXPECT_EQ(ReadFileBytes(target), before);
        EXPECT_EQ(Listing(disk.Root()), files) << "a temporary file was left behind";
    }
}

TEST(FailedWriteTest, SpecialOutputsAreWrittenInPlaceAndStayWhatTheyAre)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Samples samples(dir.path());
    ASSERT_TRUE(samples.Make());

    enum class Kind { Null, Full, Stdout, Fifo };
    struct Output {
        Kind kind;
        int exitCode;
        const char* message; // part of stderr when it fails
    };
    const Output outputs[] = {
        {Kind::Null, 0, nullptr},
        {Kind::Full, 1, "No space left on device"},
        {Kind::Stdout, 0, nullptr},
        {Kind::Fifo, 0, nullptr},
    };
    // The output made in the test's folder under a name with the suffix the command wants.
    // As root a command that replaced its output could replace the system's own nodes: the
    // test makes its own nodes then; elsewhere a link to the system's is safe.
    const auto make = [&dir](Kind kind, const QString& suffix, mode_t* type) {
        static const char* const names[] = {"null", "full", "stdout", "fifo"};
        const QString path = dir.filePath(QStringLiteral("%1.%2").arg(QLatin1String(names[int(kind)]), suffix));
        const QByteArray name = QFile::encodeName(path);
        if (TypeOf(path) != 0) {
            *type = TypeOf(path);
            return path;
        }
        const bool root = IsRoot();
        switch (kind) {
        case Kind::Null:
        case Kind::Full:
            if (root)
                ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, kind == Kind::Null ? 3 : 7));
            else
                QFile::link(kind == Kind::Null ? QStringLiteral("/dev/null") : QStringLiteral("/dev/full"), path);
            break;
        case Kind::Stdout: // the command's standard output, as /dev/stdout leads to it
            QFile::link(QStringLiteral("/proc/self/fd/1"), path);
            break;
        case Kind::Fifo:
            ::mkfifo(name.constData(), 0600);
            break;
        }
        *type = TypeOf(path);
        return path;
    };

    for (const SaveCase& c : SaveCases(samples)) {
        const qsizetype o = c.args.indexOf(QStringLiteral("-o"));
        if (o < 0)
            continue; // edits a document in place
        for (const Output& out : outputs) {
            mode_t type = 0;
            const QString path = make(out.kind, QFileInfo(QString::fromLatin1(c.target)).suffix(), &type);
            ASSERT_NE(type, mode_t(0)) << qPrintable(path);
            SCOPED_TRACE(qPrintable(QStringLiteral("%1 -o %2").arg(QLatin1String(c.name), path)));
            QStringList args = c.args;
            args[o + 1] = path;
            // The FIFO's reader, ended in any case once the command is.
            QProcess reader;
            if (out.kind == Kind::Fifo) {
                reader.start(QStringLiteral("cat"), {path});
                ASSERT_TRUE(reader.waitForStarted());
            }
            CliOptions options;
            options.timeoutMs = 20000;
            const CliRun r = RunCli(args, options);
            EXPECT_EQ(r.exitCode, out.exitCode) << qPrintable(r.err);
            if (out.message) {
                EXPECT_TRUE(r.err.contains(QLatin1String(out.message))) << qPrintable(r.err);
            }
            if (out.kind == Kind::Stdout) {
                EXPECT_FALSE(r.out.isEmpty());
            }
            if (out.kind == Kind::Fifo) {
                if (!reader.waitForFinished(5000))
                    reader.kill();
                reader.waitForFinished();
                EXPECT_FALSE(reader.readAllStandardOutput().isEmpty());
            }
            EXPECT_EQ(TypeOf(path), type) << "the output was replaced";
        }
    }
}

TEST(FailedWriteTest, AnOutputThatIsTheInputIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Samples samples(dir.path());
    ASSERT_TRUE(samples.Make());
    // The same file by another name.
    const QString link = dir.filePath(QStringLiteral("link.csv"));
    ASSERT_TRUE(QFile::link(samples.Path("L.LGF"), link));
    struct Case {
        QStringList args;
        const char* input;
    };
    const Case cases[] = {
        {{"export", samples.Path("doc.qcf"), "-o", samples.Path("doc.qcf")}, "doc.qcf"},
        {{"export", samples.Path("doc.qcf"), "--changed-from", samples.Path("out.qcf"), "-o", samples.Path("out.qcf")}, "out.qcf"},
        {{"import", samples.Path("doc.csv"), "--format", "csv", "-o", samples.Path("doc.csv")}, "doc.csv"},
        {{"image", "build", samples.Path("R.RPF"), "--kind", "report", "-o", samples.Path("R.RPF")}, "R.RPF"},
        {{"image", "read", samples.Path("R.CFG"), "--kind", "report", "-o", samples.Path("R.CFG")}, "R.CFG"},
        {{"lang", "export", samples.Path("L.LGF"), "-o", link}, "L.LGF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(QLatin1Char(' '))));
        const QByteArray before = ReadFileBytes(samples.Path(c.input));
        const CliRun r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, 2) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("is the input"))) << qPrintable(r.err);
        EXPECT_EQ(ReadFileBytes(samples.Path(c.input)), before);
    }
}

TEST(FailedWriteTest, ABackupThatCannotBeWrittenWhollyStopsTheWriteAndAReadIntoAFullDeviceFails)
{
    if (!IsRoot())
        GTEST_SKIP() << "a full disk is a tmpfs mounted for the test, which needs root";
    SimProcess sim;
    ASSERT_TRUE(sim.Start({QStringLiteral("--state-out"), sim.TempPath(QStringLiteral("final.qcf"))})) << qPrintable(sim.Error());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString data = sim.TempPath(QStringLiteral("data"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), sim.TempPath(QStringLiteral("config")));
    CliOptions options;
    options.env = env;
    const QString dev = sim.TempPath(QStringLiteral("dev.qcf"));
    ASSERT_EQ(RunCli({QStringLiteral("read"), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("-o"), dev}, options).exitCode, 0);
    // A read into a full device node fails as well, and the node stays one.
    const QString full = sim.TempPath(QStringLiteral("full"));
    ASSERT_EQ(::mknod(QFile::encodeName(full).constData(), S_IFCHR | 0666, makedev(1, 7)), 0);
    const CliRun readFull = RunCli({QStringLiteral("read"), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("-o"), full}, options);
    EXPECT_EQ(readFull.exitCode, 1) << qPrintable(readFull.err);
    EXPECT_TRUE(readFull.err.contains(QStringLiteral("No space left on device"))) << qPrintable(readFull.err);
    EXPECT_EQ(TypeOf(full), mode_t(S_IFCHR));

    const QString edited = sim.TempPath(QStringLiteral("edited.qcf"));
    ASSERT_TRUE(QFile::copy(dev, edited));
    ASSERT_EQ(RunCli({QStringLiteral("set"), edited, QStringLiteral("5"), QStringLiteral("143"), QStringLiteral("17")}).exitCode, 0);

    // One write with its history made, so only the backups' disk is full for the next ones.
    const QStringList write{QStringLiteral("write"), edited, QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--codes"),
                            QStringLiteral("5/143")};
    ASSERT_EQ(RunCli({QStringLiteral("write"), dev, QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--codes"),
                      QStringLiteral("5/143")}, options).exitCode, 0);
    QString backups;
    for (QDirIterator it(data, {QStringLiteral("backups")}, QDir::Dirs, QDirIterator::Subdirectories); it.hasNext();)
        backups = it.next();
    ASSERT_FALSE(backups.isEmpty()) << "no backups folder under " << qPrintable(data);
    ASSERT_TRUE(QDir(backups).removeRecursively() && QDir().mkpath(backups));
    // The disk holds a few pages: the backup (far larger) cannot be written whole.
    ASSERT_EQ(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                           QStringLiteral("size=4k"), QStringLiteral("tmpfs"), backups}),
              0);
    struct Unmount {
        QString path;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {path}); }
    } unmount{backups};
    // ... and is full, so even the backup of one section's program codes cannot be written.
    {
        QFile filler(QDir(backups).filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(4096, 'x'));
    }

    const QStringList commands[] = {
        write,
        {QStringLiteral("dump"), edited, QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--section"), QStringLiteral("5")},
    };
    for (const QStringList& args : commands) {
        SCOPED_TRACE(qPrintable(args.front()));
        const CliRun r = RunCli(args, options);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("No space left on device"))) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("nothing was written"))) << qPrintable(r.err);
    }
    // The device kept its value: nothing was written after the failed backups.
    ASSERT_EQ(sim.Stop(), 0);
    CquillTrakDoc state;
    ScriptedUserInterface ui;
    ASSERT_TRUE(state.OpenFile(sim.TempPath(QStringLiteral("final.qcf")), ui));
    CquillTrakDoc before;
    ASSERT_TRUE(before.OpenFile(dev, ui));
    EXPECT_EQ(FormatValue(*state.Sections().Find(5, 143), state.Image()), FormatValue(*before.Sections().Find(5, 143), before.Image()));
}
