// Bounded reading of a user's file: whole files across several read blocks, the bound itself
// and one byte beyond it, and paths that are no regular file.
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Fills each byte with i*7 plus i/251, truncated to char. The pattern drifts every 251 bytes, so a
// block read at the wrong offset would not compare equal.
QByteArray Pattern(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

TEST(RegularFileTest, ReadsWholeFilesUpToTheBound)
{
    QTemporaryDir dir;
    const struct {
        qsizetype size;
        qint64 bound;
        FileRead result;
    } cases[] = {
        {0, 10, FileRead::Ok},
        {10, 10, FileRead::Ok},
        {11, 10, FileRead::TooLarge},
        {200000, 200000, FileRead::Ok},     // several read blocks, exactly the bound
        {200001, 200000, FileRead::TooLarge},
        {300000, 1 << 20, FileRead::Ok},
    };
    // Each case writes a file of the given size and reads it back against a bound. A file exactly
    // as long as the bound is accepted, and one byte more is refused.
    for (const auto& c : cases) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("f%1").arg(c.size));
        const QByteArray contents = Pattern(c.size);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        // data starts as "old" to show that success replaces it and a refusal leaves it empty.
        QByteArray data("old");
        QString error;
        EXPECT_EQ(ReadRegularFile(path, c.bound, &data, &error), c.result) << c.size;
        if (c.result == FileRead::Ok) {
            EXPECT_EQ(data, contents) << c.size;
        } else {
            EXPECT_TRUE(data.isEmpty()) << c.size;
            // The error text names the bound, for example "larger than 10 bytes".
            EXPECT_EQ(error, QStringLiteral("larger than %1 bytes").arg(c.bound));
        }
    }
}

TEST(RegularFileTest, RefusesWhatIsNoRegularFile)
{
    QTemporaryDir dir;
    const QString fifo = QDir(dir.path()).filePath(QStringLiteral("fifo"));
    // The named pipe, created with mode 0600, exists but is no regular file, just like the
    // directory itself and /dev/zero. Only the missing path gives CannotOpen.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        FileRead result;
    } cases[] = {
        {dir.path(), FileRead::NotRegular},
        {fifo, FileRead::NotRegular},
        {QStringLiteral("/dev/zero"), FileRead::NotRegular},
        {QDir(dir.path()).filePath(QStringLiteral("missing")), FileRead::CannotOpen},
    };
    for (const auto& c : cases) {
        QByteArray data;
        QString error;
        EXPECT_EQ(ReadRegularFile(c.path, 1 << 20, &data, &error), c.result) << c.path.toStdString();
        // Every refusal sets an error message and leaves data empty.
        EXPECT_FALSE(error.isEmpty()) << c.path.toStdString();
        EXPECT_TRUE(data.isEmpty()) << c.path.toStdString();
    }
}

} // namespace
