/*
 * Reads the tables of an old database for migration, from either a folder of bcp character-mode
 * exports or an ODBC connection. Both sit behind the Source and TableReader interfaces. In a
 * folder, each table needs a .txt data file and a .fmt format file, and may have a .rows file with
 * the expected row count. parseFormat validates the format and yields each field's terminator and
 * column. BcpReader memory-maps the data, cuts each row at successive terminators and decodes text
 * as GBK, refusing UTF-16 and UTF-8 exports. OdbcSource opens a uniquely named read-only QODBC
 * connection that its OdbcReaders stream forward-only; destroying the source removes that
 * connection, so its readers go first.
 */
#include "legacysource.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>

#include <cstring>

namespace kolva::migrate {

// ---- format files

namespace {

// The whitespace-separated words of a format file line; a word in double quotes keeps its spaces and
// reads the escapes \t \n \r \0 \\ and \".
bool words(const QByteArray& line, QList<QByteArray>& out) {
    // Words are split on spaces and tabs only. For example, 1 SQLCHAR 0 12 "\t" 1 code "" gives
    // eight words: 1, SQLCHAR, 0, 12, a tab, 1, code, and an empty word for the collation.
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= n)
            break;
        QByteArray w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash as the last byte of the line has nothing to escape and is kept as a
                // literal backslash.
                if (c != '\\' || i >= n) {
                    w += c;
                    continue;
                }
                const char e = line[i++];
                switch (e) {
                case 't': w += '\t'; break;
                case 'n': w += '\n'; break;
                case 'r': w += '\r'; break;
                case '0': w += '\0'; break;
                default: w += e; break; // \\ and \"
                }
            }
            // An opening quote with no closing one makes the whole line invalid.
            if (!closed)
                return false;
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t')
                w += line[i++];
        }
        out << w;
    }
    return true;
}

} // namespace

BcpFormat parseFormat(const QByteArray& text) {
    QList<QByteArray> lines;
    // Lines are split on \n with a trailing \r chopped, so files with either line ending parse
    // alike.
    for (QByteArray l : text.split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        lines << l;
    }
    auto fault = [](int line, const QString& what) { return Error(QStringLiteral("第%1行: %2").arg(line).arg(what)); };
    // After a read, at equals the 1-based number of the line just read, which is why the faults
    // report at.
    int at = 0; // index of the next line to read
    auto nextLine = [&]() -> QByteArray {
        while (at < lines.size() && lines[at].trimmed().isEmpty())
            ++at;
        return at < lines.size() ? lines[at++] : QByteArray();
    };
    BcpFormat f;
    // Blank lines are skipped. The first text must be a number such as 8.0 or 9.
    const QByteArray version = nextLine().trimmed();
    static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d+)?$"));
    if (!number.match(QString::fromLatin1(version)).hasMatch())
        throw fault(at, QStringLiteral("不是bcp的格式文件(第一行应是版本号,如 8.0)"));
    f.version = QString::fromLatin1(version);
    bool ok = false;
    // The field count must be a positive integer; zero or text is refused.
    const int count = nextLine().trimmed().toInt(&ok);
    if (!ok || count <= 0)
        throw fault(at, QStringLiteral("应是字段个数"));
    for (int i = 0; i < count; ++i) {
        const QByteArray line = nextLine();
        // nextLine returns an empty array only at the end of the text, so this reports the line
        // after the last one.
        if (line.isEmpty())
            throw fault(at + 1, QStringLiteral("格式文件只有%1个字段,应有%2个").arg(i).arg(count));
        QList<QByteArray> w;
        // Seven words are required; an eighth, when present, is the collation.
        if (!words(line, w) || w.size() < 7)
            throw fault(at, QStringLiteral("字段的说明不完整"));
        BcpField field;
        bool okOrder = false, okPrefix = false, okLength = false, okServer = false;
        field.order = w[0].toInt(&okOrder);
        field.hostType = QString::fromLatin1(w[1]).toUpper();
        field.prefix = w[2].toInt(&okPrefix);
        field.length = w[3].toInt(&okLength);
        field.terminator = w[4];
        field.serverOrder = w[5].toInt(&okServer);
        // Column names are lowercased so they match the lowercased table and column names used
        // elsewhere.
        field.column = QString::fromUtf8(w[6]).toLower();
        field.collation = w.size() > 7 ? QString::fromLatin1(w[7]) : QString();
        // Fields must be numbered 1, 2, 3, … in file order; any gap or reordering is refused.
        if (!okOrder || !okPrefix || !okLength || !okServer || field.order != i + 1)
            throw fault(at, QStringLiteral("字段的序号或长度不是数字"));
        if (field.hostType == QLatin1String("SQLNCHAR"))
            throw fault(at, QStringLiteral("字段 %1 是Unicode(-w)导出,请用 -c -C 936 字符模式重新导出").arg(field.column));
        // Only SQLCHAR with prefix 0 is accepted, since the reader splits purely on terminators.
        // SQLNCHAR gets its own message just above.
        if (field.hostType != QLatin1String("SQLCHAR") || field.prefix != 0)
            throw fault(at, QStringLiteral("字段 %1 不是字符模式(-c)的导出,请用 -c -C 936 重新导出").arg(field.column));
        // A non-empty terminator is required because BcpReader::find reads its first byte.
        if (field.terminator.isEmpty())
            throw fault(at, QStringLiteral("字段 %1 没有结束符").arg(field.column));
        f.fields.push_back(std::move(field));
    }
    return f;
}

// ---- a folder of exports

namespace {

// True when the bytes read as UTF-8 with several characters beyond ASCII (or begin with its byte-order
// mark): a table exported with -C 65001 instead of -C 936. Text in code page 936 with more than a couple
// of Chinese characters is practically never also well-formed UTF-8.
bool looksUtf8(const uchar* p, qsizetype n) {
    // A UTF-8 byte-order mark alone settles it.
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return true;
    int multi = 0;
    for (qsizetype i = 0; i < n;) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // 2-, 3- and 4-byte lead bytes are accepted; 0x80–0xC1 and any byte above 0xF4 give len 0
        // and end the scan as not UTF-8.
        int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        // A sequence cut off by the end of the file also counts as not UTF-8.
        if (len == 0 || c > 0xF4 || i + len > n)
            return false;
        for (int k = 1; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        ++multi;
        i += len;
    }
    // The whole file must be valid UTF-8 and contain at least 4 multi-byte characters, so a few
    // stray high bytes that happen to pair up do not trigger the verdict.
    return multi >= 4;
}

class BcpReader : public TableReader {
public:
    BcpReader(const QString& table, const QString& dataPath, BcpFormat format, qint64 expectedRows)
        : table_(table), file_(dataPath), format_(std::move(format)), expected_(expectedRows) {
        // A field with server order 0 is not loaded; it is still consumed when splitting rows, but
        // gets no column.
        for (const BcpField& f : format_.fields)
            if (f.serverOrder > 0)
                columns_ << f.column;
        if (!file_.open(QIODevice::ReadOnly))
            throw FileError(QStringLiteral("无法读取文件 %1").arg(dataPath));
        size_ = file_.size();
        // An empty file is not mapped: data_ stays null and size_ 0, so next returns false at
        // once.
        if (size_ > 0) {
            data_ = file_.map(0, size_);
            if (!data_)
                throw FileError(QStringLiteral("无法读取文件 %1").arg(dataPath));
        }
        // size_ >= 2 guarantees the mapping exists. A UTF-16 byte-order mark is refused before any
        // row is read.
        if (size_ >= 2 && ((data_[0] == 0xFF && data_[1] == 0xFE) || (data_[0] == 0xFE && data_[1] == 0xFF)))
            throw RowError(1, QStringLiteral("文件是Unicode(UTF-16)的,不是代码页936(GBK)的导出,请用 -c -C 936 重新导出"));
        // Judged once over the whole file; decode consults it only for fields that contain
        // non-ASCII bytes.
        utf8_ = looksUtf8(data_, size_);
    }

    const QStringList& columns() const override { return columns_; }
    qint64 row() const override { return row_; }
    // Progress as bytes consumed over file size; 1.0 for an empty file.
    double fraction() const override { return size_ > 0 ? double(pos_) / double(size_) : 1.0; }

    bool next(QVariantList& values) override {
        if (pos_ >= size_) {
            // With a .rows count, a short file is an error at the row after the last one read. -1
            // turns the check off.
            if (expected_ >= 0 && row_ != expected_)
                throw RowError(row_ + 1, QStringLiteral("文件只有%1行,导出时表中有%2行(文件不完整)").arg(row_).arg(expected_));
            return false;
        }
        ++row_;
        values.clear();
        values.reserve(columns_.size());
        // Each field runs up to its own terminator. With terminators \t and \r\n, the bytes
        // A1\tfoo\r\n give A1 and foo, and the position lands after the \n. Row ends exist only as
        // the last field's terminator, so a newline inside an earlier field stays in its value.
        for (const BcpField& f : format_.fields) {
            const qsizetype end = find(f.terminator);
            if (end < 0)
                throw RowError(row_, QStringLiteral("文件在这一行中间结束(文件不完整)"));
            const auto* field = reinterpret_cast<const char*>(data_ + pos_);
            const qsizetype len = end - pos_;
            pos_ = end + f.terminator.size();
            if (f.serverOrder > 0)
                values << decode(field, len, f.column);
        }
        return true;
    }

private:
    // Where terminator next starts at or after the current position; -1 when the file ends first.
    qsizetype find(const QByteArray& terminator) const {
        // memchr jumps to the next candidate first byte and memcmp confirms the rest. After a
        // mismatch the search resumes one byte later, so overlapping candidates are not missed.
        const char first = terminator[0];
        const qsizetype tl = terminator.size();
        const auto* base = reinterpret_cast<const char*>(data_);
        for (qsizetype i = pos_; i + tl <= size_;) {
            const void* hit = std::memchr(base + i, first, size_t(size_ - i));
            if (!hit)
                return -1;
            const qsizetype at = static_cast<const char*>(hit) - base;
            // A match that would run past the end of the file is no match.
            if (at + tl > size_)
                return -1;
            if (tl == 1 || std::memcmp(base + at, terminator.constData(), size_t(tl)) == 0)
                return at;
            i = at + 1;
        }
        return -1;
    }

    QVariant decode(const char* p, qsizetype n, const QString& column) {
        // Zero bytes between terminators read as NULL; a lone NUL byte reads as the empty string.
        if (n == 0)
            return {}; // NULL
        if (n == 1 && p[0] == '\0')
            return QStringLiteral(""); // the empty string (a null QString would be bound as NULL)
        bool ascii = true;
        for (qsizetype i = 0; i < n; ++i) {
            const auto c = static_cast<uchar>(p[i]);
            // Any other NUL byte inside a field is refused as not a character-mode export.
            if (c == 0)
                throw RowError(row_, QStringLiteral("%1 含有空字符,不是代码页936(GBK)的字符模式导出").arg(column));
            if (c >= 0x80)
                ascii = false;
        }
        // Pure ASCII skips the decoder.
        if (ascii)
            return QString::fromLatin1(p, n);
        // A field needing decoding in a file that looked like UTF-8 is refused, not decoded as GBK
        // into wrong text.
        if (utf8_)
            throw RowError(row_, QStringLiteral("%1 的文字是UTF-8编码,不是代码页936(GBK),请用 -c -C 936 重新导出").arg(column));
        // A fresh stateless decoder per field, so a bad byte in one field cannot carry into the
        // next; any decoding error refuses the row.
        QStringDecoder dec("GBK", QStringConverter::Flag::Stateless);
        QString s = dec.decode(QByteArrayView(p, n));
        if (dec.hasError())
            throw RowError(row_, QStringLiteral("%1 的文字不是代码页936(GBK)").arg(column));
        return s;
    }

    QString table_;
    QFile file_;
    BcpFormat format_;
    qint64 expected_;
    QStringList columns_;
    // Points into file_'s mapping, so it is valid only while file_ stays open, which is the
    // reader's whole lifetime.
    const uchar* data_ = nullptr;
    qsizetype size_ = 0;
    qsizetype pos_ = 0;
    // Rows read so far; during next it is the 1-based number of the row being read, used in every
    // RowError.
    qint64 row_ = 0;
    bool utf8_ = false;
};

class FolderSource : public Source {
public:
    // The path is made absolute once, so description and later lookups do not depend on the
    // working directory.
    explicit FolderSource(const QString& dir) : dir_(QDir(dir).absolutePath()) {
        const QDir d(dir_);
        if (!d.exists() || !d.isReadable())
            throw FileError(QStringLiteral("无法读取文件夹 %1").arg(dir_));
        for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Readable)) {
            const QString suffix = fi.suffix().toLower();
            // Suffix and base name are lowercased, so Wzdm.TXT and wzdm.fmt pair up as table wzdm.
            // completeBaseName keeps inner dots, so a.b.txt is table a.b. Two files that map to
            // the same table and suffix leave only one entry.
            const QString table = fi.completeBaseName().toLower();
            if (suffix == QLatin1String("txt"))
                data_.insert(table, fi.absoluteFilePath());
            else if (suffix == QLatin1String("fmt"))
                format_.insert(table, fi.absoluteFilePath());
            else if (suffix == QLatin1String("rows"))
                rows_.insert(table, fi.absoluteFilePath());
        }
    }

    QString description() const override { return QStringLiteral("文件夹 %1").arg(dir_); }

    // Only tables with both a data and a format file are offered, in QMap key order.
    QStringList tables() const override {
        QStringList out;
        for (auto it = data_.cbegin(); it != data_.cend(); ++it)
            if (format_.contains(it.key()))
                out << it.key();
        return out;
    }

    // Unpaired files are reported per table; a .rows file with nothing else is ignored.
    QMap<QString, QString> broken() const override {
        QMap<QString, QString> out;
        for (auto it = data_.cbegin(); it != data_.cend(); ++it)
            if (!format_.contains(it.key()))
                out.insert(it.key(), QStringLiteral("有数据文件 %1 但没有格式文件 %2.fmt")
                                         .arg(QFileInfo(it.value()).fileName(), it.key()));
        for (auto it = format_.cbegin(); it != format_.cend(); ++it)
            if (!data_.contains(it.key()))
                out.insert(it.key(), QStringLiteral("有格式文件 %1 但没有数据文件 %2.txt")
                                         .arg(QFileInfo(it.value()).fileName(), it.key()));
        return out;
    }

    std::unique_ptr<TableReader> open(const QString& table) override {
        // A table the folder lacks gives an empty file name; opening it fails and is reported as a
        // FileError.
        QFile fmt(format_.value(table));
        if (!fmt.open(QIODevice::ReadOnly))
            throw FileError(QStringLiteral("无法读取文件 %1").arg(fmt.fileName()));
        BcpFormat format;
        try {
            format = parseFormat(fmt.readAll());
        } catch (const Error& e) {
            // A format fault is rethrown prefixed with the format file's name, so the message
            // shows which table is at fault.
            throw Error(QStringLiteral("格式文件 %1 %2").arg(QFileInfo(fmt.fileName()).fileName(), e.text()));
        }
        qint64 expected = -1;
        if (rows_.contains(table)) {
            QFile r(rows_.value(table));
            bool ok = false;
            if (r.open(QIODevice::ReadOnly))
                expected = QString::fromLatin1(r.readAll()).trimmed().toLongLong(&ok);
            if (!ok)
                expected = -1;
        }
        return std::make_unique<BcpReader>(table, data_.value(table), std::move(format), expected);
    }

private:
    QString dir_;
    QMap<QString, QString> data_, format_, rows_; // table -> file
};

} // namespace

std::unique_ptr<Source> openFolder(const QString& dir) { return std::make_unique<FolderSource>(dir); }

// ---- ODBC

void parseServer(const QString& hostPort, ServerLogin& into) {
    // The host is either a name of letters, digits, dots, underscores and hyphens, or an address
    // in brackets. An optional port of 1–5 digits follows. For example, [::1]:1433 gives host ::1
    // and port 1433.
    static const QRegularExpression re(QStringLiteral("^([A-Za-z0-9._\\-]+|\\[[0-9A-Fa-f:.]+\\])(?::(\\d{1,5}))?$"));
    const auto m = re.match(hostPort.trimmed());
    if (!m.hasMatch())
        throw Error(QStringLiteral("服务器应写作 主机 或 主机:端口: %1").arg(hostPort));
    into.host = m.captured(1);
    if (into.host.startsWith(QLatin1Char('[')))
        into.host = into.host.mid(1, into.host.size() - 2);
    // Without a port, into.port keeps whatever it held; 0 and values above 65535 are refused.
    if (!m.captured(2).isEmpty()) {
        const int port = m.captured(2).toInt();
        if (port <= 0 || port > 65535)
            throw Error(QStringLiteral("端口不对: %1").arg(m.captured(2)));
        into.port = port;
    }
}

// Values containing ; { } = or leading or trailing whitespace are wrapped in braces with inner }
// doubled. For example, a;b} becomes {a;b}}}; other values pass unchanged.
QString odbcValue(const QString& value) {
    static const QRegularExpression special(QStringLiteral("[;{}=]|^\\s|\\s$"));
    if (!special.match(value).hasMatch())
        return value;
    QString v = value;
    v.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

QString freetdsConnectionString(const ServerLogin& s) {
    // The driver name can be overridden by the KOLVA_FREETDS_DRIVER environment variable; the
    // default is FreeTDS.
    QString driver = qEnvironmentVariable("KOLVA_FREETDS_DRIVER", QStringLiteral("FreeTDS"));
    QStringList parts{QStringLiteral("DRIVER={%1}").arg(driver),
                      QStringLiteral("SERVER=") + odbcValue(s.host),
                      QStringLiteral("PORT=%1").arg(s.port),
                      QStringLiteral("DATABASE=") + odbcValue(s.database),
                      QStringLiteral("UID=") + odbcValue(s.login),
                      QStringLiteral("PWD=") + odbcValue(s.password),
                      QStringLiteral("TDS_Version=7.1"),
                      QStringLiteral("ClientCharset=UTF-8")};
    // The TDS protocol version and a UTF-8 client charset are always set, and the port is always
    // written. The string ends with a semicolon.
    return parts.join(QLatin1Char(';')) + QLatin1Char(';');
}

namespace {

// QSqlDatabase connections are keyed by name, so each OdbcSource takes a new number; the atomic
// keeps sources made on different threads from sharing a name.
QAtomicInt odbcCounter;

class OdbcReader : public TableReader {
public:
    OdbcReader(const QSqlDatabase& db, const QString& table) : q_(db) {
        const QString name = db.driver()->escapeIdentifier(table, QSqlDriver::TableName);
        {
            QSqlQuery count(db);
            // The count only serves progress; if it fails, total_ stays -1.
            if (count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(name)) && count.next())
                total_ = count.value(0).toLongLong();
        }
        q_.setForwardOnly(true);
        // Numbers as the server writes them: exactly the value stored, whatever its type.
        q_.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // Forward-only and high precision must be set before exec to take effect for this result
        // set.
        if (!q_.exec(QStringLiteral("SELECT * FROM %1").arg(name)))
            throw DbError(QStringLiteral("无法读取旧数据库的表 %1").arg(table), {}, false, false,
                          q_.lastError().text().simplified());
        const QSqlRecord rec = q_.record();
        // Column names are lowercased to match the folder reader's lowercased format columns.
        for (int i = 0; i < rec.count(); ++i)
            columns_ << rec.fieldName(i).toLower();
    }
    const QStringList& columns() const override { return columns_; }
    qint64 row() const override { return row_; }
    // -1 means the progress is unknown, used when the count failed or was 0.
    double fraction() const override { return total_ > 0 ? double(row_) / double(total_) : -1; }
    bool next(QVariantList& values) override {
        // next returning false means either the end or a read failure; lastError tells them apart.
        if (!q_.next()) {
            if (q_.lastError().isValid())
                throw RowError(row_ + 1, QStringLiteral("读取旧数据库时出错: %1").arg(q_.lastError().text().simplified()));
            return false;
        }
        ++row_;
        values.clear();
        for (int i = 0; i < columns_.size(); ++i) {
            const QVariant v = q_.value(i);
            // Typed NULLs from the driver become invalid QVariants, the same NULL form BcpReader
            // yields.
            values << (v.isNull() ? QVariant() : v);
        }
        return true;
    }

private:
    QSqlQuery q_;
    QStringList columns_;
    qint64 row_ = 0;
    qint64 total_ = -1;
};

class OdbcSource : public Source {
public:
    OdbcSource(const QString& connectionString, const QString& description)
        : name_(QStringLiteral("kolva_legacy_%1").arg(odbcCounter.fetchAndAddRelaxed(1))), description_(description) {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            throw DbError(QStringLiteral("没有安装Qt的ODBC驱动(软件包 libqt6sql6-odbc)"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
        db.setDatabaseName(connectionString);
        // Login waits at most 15 seconds, and the connection asks the driver for read-only access.
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=15;SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY"));
        if (!db.open()) {
            const QSqlError e = db.lastError();
            const QString detail = e.text().simplified();
            // The local handle is dropped before removeDatabase, so the connection is not still in
            // use when it is removed.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            QString text = QStringLiteral("无法连接旧数据库(%1)").arg(description_);
            // A missing-driver text or code gets the driver-package message; a login failure gets
            // the wrong-login message; anything else keeps the generic text. The driver's own text
            // goes along in every case.
            if (detail.contains(QLatin1String("IM002")) || detail.contains(QLatin1String("not found"), Qt::CaseInsensitive) ||
                detail.contains(QLatin1String("file not found"), Qt::CaseInsensitive))
                text = QStringLiteral("没有找到ODBC驱动(FreeTDS 在软件包 tdsodbc 中)");
            else if (e.nativeErrorCode().contains(QLatin1String("28")) || detail.contains(QLatin1String("28000")) ||
                     detail.contains(QLatin1String("Login failed"), Qt::CaseInsensitive) ||
                     detail.contains(QLatin1String("password authentication failed"), Qt::CaseInsensitive))
                text = QStringLiteral("旧数据库的登录名或密码不对");
            throw DbError(text, {}, false, false, detail);
        }
        // Keys are lowercased so tables() lists names the same way the folder source does; the
        // value is the server's spelling used for the query.
        for (const QString& t : db.tables(QSql::Tables))
            tables_.insert(t.toLower(), t);
    }
    ~OdbcSource() override {
        {
            // The handle lives in its own scope so it is released before removeDatabase runs.
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    QString description() const override { return description_; }
    QStringList tables() const override { return tables_.keys(); }
    std::unique_ptr<TableReader> open(const QString& table) override {
        // A name not found among the listed tables is passed to the server unchanged.
        return std::make_unique<OdbcReader>(QSqlDatabase::database(name_, false), tables_.value(table, table));
    }

private:
    QString name_;
    QString description_;
    QMap<QString, QString> tables_; // lower case -> as the server names it
};

} // namespace

std::unique_ptr<Source> openOdbc(const QString& connectionString, const QString& description) {
    return std::make_unique<OdbcSource>(connectionString, description);
}

} // namespace kolva::migrate
