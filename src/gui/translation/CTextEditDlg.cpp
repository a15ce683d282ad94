// The translation text edit dialog.
#include "translation/CTextEditDlg.h"

#include "TranslationCharset.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

// Tab moves the focus between the two boxes instead of typing a tab character into them.
CTextEditDlg::CTextEditDlg(const QString& original, const QString& translation, int32_t charset, const QFont& font,
                           QWidget* parent)
    : QDialog(parent)
    , m_charset(charset)
{
    setWindowTitle(QStringLiteral("Edit Text"));
    setObjectName(QStringLiteral("CTextEditDlg"));
    setProperty("helpContext", kHelpContext);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Original Text:"), this));
    m_original = new QPlainTextEdit(original, this);
    m_original->setReadOnly(true);
    m_original->setTabChangesFocus(true);
    m_original->setFont(font);
    layout->addWidget(m_original);
    layout->addWidget(new QLabel(QStringLiteral("New Text:"), this));
    m_new = new QPlainTextEdit(translation, this);
    m_new->setTabChangesFocus(true);
    m_new->setFont(font);
    // Key presses in the new-text box go through eventFilter first, so Enter can end the edit
    // before the box inserts a line break.
    m_new->installEventFilter(this);
    layout->addWidget(m_new);
    // A device text is one line of a few dozen characters: boxes about fifty characters wide
    // and three lines high hold it, wrapped when long, without leaving the dialog mostly empty.
    const QFontMetrics metrics(font);
    for (QPlainTextEdit* box : {m_original, m_new}) {
        // The frame and the document margin are each counted on both sides. With a 1-pixel frame
        // and a 4-pixel margin this gives 10 pixels.
        const int margins = 2 * (box->frameWidth() + int(box->document()->documentMargin()));
        // The height is fixed to three lines of the given font. With a line spacing of 16 and the
        // 10 pixels above, it is 3*16+10 = 58 pixels.
        box->setFixedHeight(kBoxLines * metrics.lineSpacing() + margins);
        box->setMinimumWidth(kBoxColumns * metrics.averageCharWidth() + margins);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTextEditDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTextEditDlg::reject);
    layout->addWidget(buttons);
    // Typing starts in the editable box, not in the read-only original.
    m_new->setFocus();
}

void CTextEditDlg::accept()
{
    const QString text = m_new->toPlainText();
    int bad = -1;
    // The text is encoded in the translation's character set. No value comes back when some
    // character cannot be stored, and bad, filled by the conversion, is passed on so the refusal
    // text can say which.
    const std::optional<QByteArray> bytes = TranslationCharset::FromUnicode(m_charset, text, &bad);
    if (!bytes) {
        QMessageBox::warning(this, QStringLiteral("Edit Text"),
                             QStringLiteral("The new text cannot be stored: %1.")
                                 .arg(TranslationCharset::RefusalText(m_charset, text, bad)));
        return;
    }
    // The check sees the encoded bytes, and only once encoding has succeeded. With no check set,
    // nothing is refused here.
    if (const QString refusal = m_check ? m_check(*bytes) : QString(); !refusal.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Edit Text"), QStringLiteral("The new text cannot be stored: %1.").arg(refusal));
        return;
    }
    // The bytes are kept only on success, so NewText holds the accepted text after OK.
    m_bytes = *bytes;
    QDialog::accept();
}

bool CTextEditDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The box would take Enter (and Shift+Enter) as a line break; here it ends the edit.
    if (watched == m_new && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and keypad Enter both count, and modifiers are not looked at, so Shift+Enter
        // accepts too. The event is consumed even when accept refuses, so no line break reaches
        // the box.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    // Every other event goes its usual way.
    return QDialog::eventFilter(watched, event);
}
