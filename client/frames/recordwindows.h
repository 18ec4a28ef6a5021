#pragma once
// Widget pieces shared by the record, list, search and pick windows of every subsystem.
#include "operatortexts.h"
#include "records.h"
#include "windows.h"

#include <QComboBox>
#include <QDialog>
#include <QStringList>

#include <functional>

class QAbstractItemModel;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QVBoxLayout;

namespace kolva {

class Db;

QPushButton* addButton(QBoxLayout* row, QWidget* parent, const QString& name, const QString& text);
QLabel* hintLabel(const QString& text, QWidget* parent);
// A read-only grid of whole rows, object name DBGrid1, showing model through a sorting proxy (gridsort.h):
// map its rows with sourceRow and viewIndex.
QTableView* makeGrid(QWidget* parent, QAbstractItemModel* model);
// The hidden progress bar of an import.
QProgressBar* makeProgress(QWidget* parent);

// An editable choice box whose list is filled anew each time it is entered; the text the record holds
// stays. chosen() is emitted when an entry is picked from the list, or Enter is pressed in the box.
class ChoiceBox : public QComboBox {
    Q_OBJECT
public:
    using Filler = std::function<QStringList()>;
    ChoiceBox(const QString& objectName, Filler filler, QWidget* parent);

    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }
    // Refills the list, keeping the text.
    void refill();
    // What picking text from the list does.
    void choose(const QString& text);

signals:
    void chosen(const QString& text);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void showPopup() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    Filler filler_;
    bool readOnly_ = false;
};

// Enter in the box moves the focus on, as Tab does; or to target when one is given.
void enterMovesFocus(QWidget* box, QWidget* target = nullptr);
// Switches to the input method named in ime.txt whenever the box gets the focus.
void imeOnFocus(QWidget* box);

// Shows every failure in turn.
void showFailures(const QList<Failure>& failures);
// Runs an import with the progress bar shown; false when it failed (and was reported).
bool runImport(QProgressBar* bar, const std::function<ImportResult(const ImportProgress&)>& work);
// The help window, when it is built.
void openHelp(QWidget* parent);
// The database of the data module.
Db& dataDb();

// Position in a list of record codes, with the navigation messages of the record windows.
class RecordCursor {
public:
    void reset(const QStringList& codes, int index);
    int size() const { return int(codes_.size()); }
    int index() const { return index_; }
    bool valid() const { return index_ >= 0 && index_ < size(); }
    QString code() const { return valid() ? codes_.at(index_) : QString(); }
    int indexOf(const QString& code) const { return int(codes_.indexOf(code)); }
    // Each returns true when the position changed to a record (false on an empty list or a refusal,
    // which shows "这是第一条记录" / "这是最后一条记录").
    bool go(int index);
    bool first();
    bool prior();
    bool next();
    bool last(bool warnAtEnd);

private:
    QStringList codes_;
    int index_ = -1;
};

// A window that shows one record at a time out of the codes of its table, with the navigation, delete,
// export and import steps the record windows share.
class RecordWindow : public ui::WorkWindow {
    Q_OBJECT
public:
    using ui::WorkWindow::WorkWindow;
    virtual void FormActivate() = 0;

protected:
    // The codes of the records in stored order.
    virtual QStringList loadCodes() = 0;
    // Shows the record at the cursor, or an empty form; sets storedCode_ to the code shown ("" for none).
    virtual void showCurrent() = 0;
    // The count labels: countTitle_ and the number of records, "当前记录数：" and the position shown.
    void updateLabels();
    // Puts all_numLabel and now_numLabel into the layout.
    void addCountLabels(QVBoxLayout* v);

    void reload(const QString& keepCode, int fallbackIndex);
    // 第一条, 上一条, 下一条, 最后一条.
    void addNavigation(QBoxLayout* row, bool warnAtLast);
    void navigate(bool moved);
    // After "确定要删除吗?": deletes the shown record (remove is false when the record is in use, which
    // shows usedMessage) and shows the record now at its place.
    void deleteShown(const std::function<bool(const QString&)>& remove, const QString& usedMessage);
    // With records: asks for a file and writes it. doneMessage, if any, follows unless the export failed.
    void exportChosen(const std::function<void(const QString&)>& work, const QString& doneMessage = {});
    // Asks for a file and imports it with the progress bar shown; doneMessage after success; then
    // FormActivate.
    void importChosen(const std::function<ImportResult(const QString&, const ImportProgress&)>& work,
                      const QString& doneMessage = {});
    bool isNew() const { return adding_ || storedCode_.isEmpty(); }
    // What the boxes hold now; the record as shown is remembered, so that closing with changes asks
    // first and leaving without changes asks nothing.
    virtual Record boxValues() const { return {}; }
    void remember() { shownValues_ = boxValues(); }
    bool changed() const { return boxValues() != shownValues_; }
    bool unsavedWork() const override { return changed(); }

    RecordCursor cursor_;
    bool adding_ = false;
    QString storedCode_;
    QString countTitle_;
    QLabel* allNum_ = nullptr;
    QLabel* nowNum_ = nullptr;
    QProgressBar* progress_ = nullptr;

private:
    Record shownValues_;
};

// A window that searches a table and shows its matches one at a time: the search box "findEdit" with
// "开始查找", a grid of the matches and the navigation over them.
class SearchWindow : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // "开始查找": "请输入要查找的代码" for an empty box, "没有符合条件的数据" when nothing matches.
    void findBitBtnClick();

protected:
    virtual QList<Record> search(const QString& text) = 0;
    // Shows match row (an index of matches_, whatever the grid's order); -1 for none.
    virtual void showMatch(int row) = 0;

    // The search box, its button and the grid of the matches (titles over the record columns).
    // enterNeedsMatches: Enter in the search box searches again only after a search that found rows.
    void addSearchParts(QVBoxLayout* v, const QStringList& titles, const QStringList& columns,
                        bool enterNeedsMatches);
    // 第一条, 上一条, 下一条, 最后一条 over the matches.
    QList<QPushButton*> addNavigation(QBoxLayout* row);
    // Searches again for the text in the box and shows the match with keepCode (else the first).
    void runSearch(const QString& keepCode, bool quiet);
    // Marks the grid row of match row without showing it again.
    void selectGridRow(int row);
    // The match shown at a grid row; the grid row of the current match (-1: none).
    int matchAtView(int viewRow) const;
    int viewRowOfCurrent() const;
    QString currentCode() const;

    QList<Record> matches_;
    int current_ = -1;
    QLineEdit* find_ = nullptr;
    QTableView* grid_ = nullptr;

private:
    QStandardItemModel* model_ = nullptr;
    QStringList columns_;
};

} // namespace kolva
