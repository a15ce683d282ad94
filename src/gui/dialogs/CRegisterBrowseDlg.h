// The register browser "Select Data Item": a tree of directory nodes with their registers
// (order and content from the core's RegisterBrowseTree), an instance field whose label tells
// the selected register's instance range, and a search through the shared CFindDialog.
//
// The caller sets the initial instance and the numeric-only filter before the dialog is first
// shown; the tree is filled then. After OK, ChosenParam() is the selected register (nullptr
// for a directory node or no selection) and Instance() the entered instance, which lies in
// 0..N for a register with N instances. Cancel leaves ChosenParam() nullptr.
#pragma once

#include "ParamDef.h"

#include <QDialog>
#include <functional>

class CFindDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CRegisterBrowseDlg : public QDialog {
    Q_OBJECT
public:
    // The manual's topic for F1 in this dialog.
    static constexpr int kHelpContext = 103;
    using MessageSink = std::function<void(const QString& text)>;

    explicit CRegisterBrowseDlg(const ParamDef* current, QWidget* parent = nullptr);

    void SetInitialInstance(int instance) { m_instance = instance; }
    void SetNumericOnly(bool numericOnly) { m_numericOnly = numericOnly; }
    // Where the range and search messages go; default a message box titled "Quarrant Liquid".
    void SetMessageSink(MessageSink sink) { m_showMessage = std::move(sink); }

    const ParamDef* ChosenParam() const { return m_chosen; }
    int Instance() const { return m_instance; }

    QTreeWidget* Tree() const { return m_tree; }
    QLabel* OffsetLabel() const { return m_offsetLabel; }
    QLineEdit* InstanceEdit() const { return m_instanceEdit; }
    QPushButton* SearchButton() const { return m_search; }
    // The search dialog, nullptr before the first press of "&Search...".
    CFindDialog* FindDialog() const { return m_find; }

    // The register an item carries, nullptr for a directory node.
    static const ParamDef* ParamOf(const QTreeWidgetItem* item);

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();
    QTreeWidgetItem* SelectedItem() const;
    void ShowSelection();
    void OpenSearch();
    void Search(int request);
    // The item after item's subtree in depth-first order, nullptr at the end of the tree.
    QTreeWidgetItem* NextSiblingOrAncestors(QTreeWidgetItem* item) const;
    QTreeWidgetItem* NextDepthFirst(QTreeWidgetItem* item) const;

    const ParamDef* m_current = nullptr;
    const ParamDef* m_chosen = nullptr;
    int m_instance = 0;
    bool m_numericOnly = false;
    bool m_filled = false;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_offsetLabel = nullptr;
    QLineEdit* m_instanceEdit = nullptr;
    QPushButton* m_search = nullptr;
    CFindDialog* m_find = nullptr;
    QTreeWidgetItem* m_lastMatch = nullptr;
    MessageSink m_showMessage;
};
