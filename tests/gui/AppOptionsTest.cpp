// General Options: confirming writes all seven keys even when nothing changed, the dialog
// keeps what it has no control for, the unused-arms box cannot be reached; through the
// application's command, Cancel writes nothing and OK writes all seven keys and refreshes the
// open configuration's list; the backup box round-trips through the dialog and the settings;
// the About text.
#include <gtest/gtest.h>

#include "shell/CAboutDlg.h"
#include "shell/CAppOptionsDlg.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"
#include "ModalDriver.h"
#include "ScriptedUserInterface.h"
#include "views/CParamListView.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>

namespace {

// Each call opens a new QSettings on the organization and application names the tests expect the
// application to read, so a value written through one object is saved when that object is
// destroyed.
QSettings Settings()
{
    return QSettings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid"));
}

// These are the seven keys that confirming the options is expected to write; each test removes
// them first and last so that none is present from an earlier run.
const QStringList kKeys = {QStringLiteral("General/MRUFileCount"), QStringLiteral("ParamView/ShowSecLvl"),
                           QStringLiteral("ParamView/ShowUnused"), QStringLiteral("ParamView/TextCharSet"),
                           QStringLiteral("ParamPrint/ShowSecLvl"), QStringLiteral("ParamPrint/SuppressBelowLvl"),
                           QStringLiteral("ParamPrint/SuppressUnused")};

} // namespace

TEST(AppOptionsTest, ConfirmingWritesAllSevenKeysAndTheDialogKeepsUnreachableValues)
{
    {
        // The block closes before the application is made, so the seeded values are saved by the
        // time CquillTrakApp reads its options.
        QSettings s = Settings();
        for (const QString& k : kKeys)
            s.remove(k);
        s.setValue(QStringLiteral("ParamView/ShowUnused"), 1);
        s.setValue(QStringLiteral("ParamView/TextCharSet"), 3);
        s.setValue(QStringLiteral("General/MRUFileCount"), 5);
    }
    CquillTrakApp app;
    EXPECT_TRUE(app.Options().showUnused);
    EXPECT_EQ(app.Options().mruFileCount, 5);

    CAppOptionsDlg dlg(app.Options());
    // The box is found by its label; if no box has that text the loop checks nothing, so this only
    // fails when the box is both enabled and shown.
    for (QCheckBox* box : dlg.findChildren<QCheckBox*>()) {
        if (box->text() == QStringLiteral("Display unused arms and meters in directory tree")) {
            EXPECT_FALSE(box->isEnabled() && box->isVisibleTo(&dlg));
        }
    }
    // No control is touched, so the dialog must give back what it was handed, including
    // textCharSet, which it has no entry for.
    const GeneralOptions unchanged = dlg.Options();
    EXPECT_TRUE(unchanged.showUnused);
    EXPECT_EQ(unchanged.textCharSet, 3); // no entry for it in the box: kept as it was
    app.ApplyOptions(unchanged);

    // Every key is expected to be present after ApplyOptions, even though no value differs from
    // what was seeded.
    QSettings s = Settings();
    for (const QString& k : kKeys)
        EXPECT_TRUE(s.contains(k)) << k.toStdString();
    EXPECT_EQ(s.value(QStringLiteral("General/MRUFileCount")).toInt(), 5);
    EXPECT_EQ(s.value(QStringLiteral("ParamView/TextCharSet")).toInt(), 3);
    EXPECT_EQ(s.value(QStringLiteral("ParamView/ShowUnused")).toInt(), 1);
    for (const QString& k : kKeys)
        s.remove(k);
}

TEST(AppOptionsTest, CancelWritesNothingAndOkWritesAllSevenKeys)
{
    {
        QSettings s = Settings();
        for (const QString& k : kKeys)
            s.remove(k);
    }
    CquillTrakApp app;
    app.SetUiFactory([](CDocFrame&) { return std::make_unique<ScriptedUserInterface>(); });
    CMainFrame* frame = app.NewConfiguration();
    // The list starts with three columns; confirming the security-level box adds one, giving four.
    ASSERT_EQ(frame->ListView()->columnCount(), 3);

    // Cancel runs first: its round can only see all keys absent while the OK round has not yet
    // written them.
    for (const QDialogButtonBox::StandardButton button : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
        // The handler is set up before OnGeneralOptions shows the dialog; it ticks the box and
        // then presses this round's button.
        DriveNextModal<CAppOptionsDlg>([button](CAppOptionsDlg& dlg) {
            for (QCheckBox* box : dlg.findChildren<QCheckBox*>())
                if (box->text() == QStringLiteral("Display security level in parameter list view"))
                    box->setChecked(true);
            dlg.findChild<QDialogButtonBox*>()->button(button)->click();
        });
        app.OnGeneralOptions(frame);

        QSettings s = Settings();
        const bool ok = button == QDialogButtonBox::Ok;
        for (const QString& k : kKeys)
            EXPECT_EQ(s.contains(k), ok) << k.toStdString();
        EXPECT_EQ(app.Options().showSecLvl, ok);
        EXPECT_EQ(frame->ListView()->columnCount(), ok ? 4 : 3);
    }
    QSettings s = Settings();
    for (const QString& k : kKeys)
        s.remove(k);
}

TEST(AppOptionsTest, TheBackupBoxIsOnByDefaultAndKeptInTheSettings)
{
    const QString key = QStringLiteral("History/BackupBeforeWrite");
    // With the key removed, the first round sees the default, which is on. Round one (wanted
    // false) finds it ticked, unticks it and stores 0. Round two (wanted true) reads 0, finds it
    // unticked, ticks it and stores 1.
    Settings().remove(key);
    for (const bool wanted : {false, true}) {
        CquillTrakApp app;
        EXPECT_EQ(app.Options().backupBeforeWrite, !wanted) << "as the previous round left it";
        CAppOptionsDlg dlg(app.Options());
        QCheckBox* box = nullptr;
        for (QCheckBox* b : dlg.findChildren<QCheckBox*>())
            if (b->text() == QStringLiteral("Back up the device before writing to it"))
                box = b;
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), !wanted);
        box->setChecked(wanted);
        app.ApplyOptions(dlg.Options());
        EXPECT_EQ(Settings().value(key).toInt(), int(wanted));
    }
    Settings().remove(key);
}

TEST(AppOptionsTest, AboutShowsTheRevision)
{
    // The revision text is static, so it is checked without building a dialog.
    EXPECT_EQ(CAboutDlg::RevisionText(), QStringLiteral("Quarrant Liquid Revision 0.10"));
    CAboutDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("About quarrant Liquid"));
}
