#pragma once
#include "errors.h"
#include "wholefile.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kolva::csv {

// Reads a text file in GBK, line by line (CR LF, LF or CR alike). A file in UTF-8 (with non-ASCII text, or
// a byte-order mark) or with bytes that are not GBK is refused with an EncodingError saying so and naming
// the first bad line, so that no garbled text is stored; a file of LF line ends with a carriage return
// alone inside a line is refused with an Error naming that line (it would cut the record). Throws
// FileError when the file cannot be read (a folder, a file without read permission).
QStringList readLines(const QString& path);

// Writes the lines in GBK, each ended by CR LF, replacing the file only once everything is written.
// Throws EncodingError naming a character GBK cannot hold (nothing is written) or FileError.
void writeLines(const QString& path, const QStringList& lines);

// The same, a line at a time as the lines come: the old file is replaced by commit() only. A character
// GBK cannot hold throws EncodingError, and the old file stays as it was.
class Writer {
public:
    explicit Writer(const QString& path) : file_(path) {}
    void add(const QString& line);
    void commit() { file_.commit(); }

private:
    WholeFileWriter file_;
};

// The first line of an import file lacks its header word; nothing was imported.
class FormatError : public Error {
public:
    FormatError() : Error(QStringLiteral("你导入的文件的格式不正确")) {}
};

// The lines of an import file (readLines) whose first line contains the header word; FormatError otherwise.
QStringList readImport(const QString& path, const QString& headerWord);

// The values of one line: split on ",", no quoting (the files' own convention).
QStringList split(const QString& line);
// The values of one line of n fields: each field runs to the next comma, fields the line does not reach
// are empty, and the last field takes the rest of the line, commas included.
QStringList fields(const QString& line, int n);
// One line from values: joined by ",". A comma inside a value other than the last becomes a space so
// that the line keeps its number of fields; the last value keeps its commas, since a reader gives the
// last field the rest of the line. Line breaks become spaces everywhere.
QString join(const QStringList& values);

// A number written as text (surrounding blanks ignored; full-width digits, "．", "－" and "＋" read as
// their ASCII forms), or nothing for text that is not a finite number: "nan", "inf", "1，5" and values
// beyond the range of a double are refused like "3件".
std::optional<double> finite(const QString& text);
// A number field: empty or blank is 0; ok is false for text that is not a finite number (0 is returned).
double number(const QString& field, bool* ok = nullptr);

// The number fields of an import file that hold text. Any one of them refuses the whole file, so that
// nothing of it is stored: refuseIfAny() throws the refusal, naming the first ten ("第3行的数量不是数字: abc").
class NumberErrors {
public:
    // line: the file's line number (the header is line 1); title: the column's title.
    void add(qsizetype line, const QString& title, const QString& text);
    // A number the line holds that no shop has: the refusal of that number, with the line in front.
    void addRefusal(qsizetype line, const QString& refusal);
    void add(const NumberErrors& more) { errors_ += more.errors_; }
    bool isEmpty() const { return errors_.isEmpty(); }
    void refuseIfAny() const;

private:
    QStringList errors_;
};

// The path of an export file: ".csv" is added when the name the operator gave has no extension.
QString withCsvSuffix(const QString& path);

} // namespace kolva::csv
