// Dump All from the desktop against the simulator, with the desktop's own progress window: the
// backup is the dump's first step in the same window, under its own text, the question of what
// to write comes over it, and the window offers Close once, when the writes are done.
#include <gtest/gtest.h>

#include "../e2e/SimProcess.h"
#include "dialogs/CProgressWnd.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"

#include "CquillTrakDoc.h"
#include "DocumentCommand.h"
#include "ValueFormat.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

TEST(DumpProgressTest, TheBackupIsTheFirstStepOfTheDumpsOneProgressWindow)
{
    SimProcess sim;
    const std::optional<DeviceAddress> address =
        sim.StartForAddress({QStringLiteral("--latency-ms"), QStringLiteral("10")});
    ASSERT_TRUE(address);
    CquillTrakApp app; // the desktop's own dialogs and progress window
    CMainFrame* frame = app.NewConfiguration(address);
    ASSERT_EQ(frame->Document().connectionState, int(CquillTrakDoc::Online));
    CquillTrakDoc& doc = frame->Document();
    for (const int number : {143, 144, 145}) {
        DBParam* p = doc.Sections().Find(5, number);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(StoreValue(doc.Image(), *p, FormatValue(*p, doc.Image())));
        p->programmed = 1;
    }

    // Every window and text the progress showed, in order; Close clicked whenever offered.
    QList<QPointer<CProgressWnd>> windows;
    QStringList texts;
    int closes = 0;
    QTimer watcher;
    int questions = 0;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // The question after the backup, over the same progress window: write them all.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            for (QAbstractButton* b : box->buttons()) {
                if (b->text().startsWith(QLatin1String("Write all"))) {
                    ++questions;
                    b->click();
                    return;
                }
            }
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<CProgressWnd*>(w);
            if (!progress || !progress->isVisible())
                continue;
            if (!windows.contains(progress))
                windows << progress;
            if (texts.isEmpty() || texts.last() != progress->ProgressText())
                texts << progress->ProgressText();
            if (progress->IsFinished()) {
                ++closes;
                progress->Button()->click();
            }
        }
    });
    watcher.start(1);
    frame->RunCommand(DocumentCommand::DumpAll);
    watcher.stop();
    sim.Stop();

    EXPECT_EQ(questions, 1);
    EXPECT_EQ(windows.size(), 1) << qPrintable(texts.join(QLatin1Char('|')));
    EXPECT_EQ(closes, 1);
    const qsizetype backingUp = texts.indexOf(QStringLiteral("Backing up the device..."));
    const qsizetype writing = texts.indexOf(QStringLiteral("Writing data from %1").arg(doc.title));
    ASSERT_GE(backingUp, 0) << qPrintable(texts.join(QLatin1Char('|')));
    EXPECT_GT(writing, backingUp) << qPrintable(texts.join(QLatin1Char('|')));
    EXPECT_EQ(texts.last(), QStringLiteral("Transfer Complete!"));
    EXPECT_EQ(texts.count(QStringLiteral("Transfer Complete!")), 1);
    doc.SetModifiedFlag(false);
}
