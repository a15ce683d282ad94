// "Edit Text": one literal ("Original Text:", read-only) and its translation ("New Text:"),
// both multi-line in the translation's font (the boxes wrap long texts; a device text is one
// line). Enter accepts the dialog as it does in every other dialog, and Tab moves between the
// boxes: neither types a control character. OK is accepted only when every character of the
// new text can be stored in the translation's character set (a pasted line break cannot) and
// passes the check it was given (the device image's bound); otherwise a message says why, and
// the dialog stays open.
#pragma once

#include <QByteArray>
#include <QDialog>

#include <functional>

class QPlainTextEdit;

class CTextEditDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 210;
    static constexpr int kBoxLines = 3;
    static constexpr int kBoxColumns = 50;

    CTextEditDlg(const QString& original, const QString& translation, int32_t charset, const QFont& font,
                 QWidget* parent = nullptr);

    // Asked on OK with the new text in the character set: a refusal keeps the dialog open.
    using TextCheck = std::function<QString(const QByteArray&)>;
    void SetTextCheck(TextCheck check) { m_check = std::move(check); }

    // The new text in the character set; valid after OK.
    QByteArray NewText() const { return m_bytes; }

    QPlainTextEdit* OriginalBox() const { return m_original; }
    QPlainTextEdit* NewTextBox() const { return m_new; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int32_t m_charset;
    QPlainTextEdit* m_original = nullptr;
    QPlainTextEdit* m_new = nullptr;
    QByteArray m_bytes;
    TextCheck m_check;
};
