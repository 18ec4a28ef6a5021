/*
 * Builds the core's two help dialogs, the setup guide and the about box, and registers them under
 * the window-class names that the command table's Open rows for 初始化 and 关于 use. Each dialog lays
 * out its content in a vertical layout and ends with the same right-aligned confirm row from
 * addOkRow.
 */
#include "helpboxes.h"
#include "commands.h"
#include "glyphicon.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kolva {

namespace {
// A right-aligned "确定" that closes the box.
void addOkRow(QDialog* box, QVBoxLayout* layout) {
    // clicked is wired to accept, so the button ends a modal exec() with an Accepted result.
    auto* ok = new QPushButton(QStringLiteral("确定"), box);
    ok->setObjectName(QStringLiteral("OKButton"));
    QObject::connect(ok, &QPushButton::clicked, box, &QDialog::accept);
    auto* row = new QHBoxLayout;
    // The stretch in front of the button pushes it to the right edge of the row.
    row->addStretch();
    row->addWidget(ok);
    layout->addLayout(row);
}
} // namespace

// Static, so the guide's HTML can be obtained without building the dialog. Its numbered steps
// follow the order in which the basic lists should be entered.
QString TexplainBox::text() {
    return QStringLiteral(
        "<h3>如何初始化</h3>"
        "<p>第一次使用本系统时，请以<b>超级用户</b>登录（初始密码为空），先在“系统维护 › 密码修改”中为超级用户设置密码，"
        "然后按下面的顺序输入基本资料。单据窗口打开前会检查这些资料，缺少哪一项就先打开哪一项的输入窗口。</p>"
        "<ol>"
        "<li><b>计量单位</b>：本、册、套、盒等。</li>"
        "<li><b>本单位资料</b>：公司名称、电话、地址、开户银行和税号；报表标题使用这里的公司名称。</li>"
        "<li><b>部门资料</b>：部门名称和简称；简称（如 XS）是单据号的前缀。</li>"
        "<li><b>地区资料</b>：客户和供应商所在的地区。</li>"
        "<li><b>仓库资料</b>：仓库名称和地点，进仓、销售、转仓都要选择仓库。</li>"
        "<li><b>图书类别</b>：类别代码（图书代码的前缀）、名称和简称。</li>"
        "<li><b>图书资料</b>：书名、作者、出版社、条形码、定价和进货、销售折扣。选定类别后系统自动建议图书代码，"
        "书名的拼音首字母自动成为简称，方便查找。</li>"
        "<li><b>供应商资料</b>和<b>客户资料</b>：代码自动编为 C00001、C00002……</li>"
        "<li><b>员工资料</b>：员工也是操作员。</li>"
        "<li><b>收付款方式</b>、<b>币种汇率</b>、<b>数据选择</b>（学历、职称、发票类型、付款方式等下拉项目）。</li>"
        "</ol>"
        "<p>资料输入完毕后，由超级用户在“系统维护 › 授权”中指定哪些员工可以使用本系统（是否有权填“是”），"
        "在“系统维护 › 权限设置”中为每位操作员勾选“录入”和“查询”权限，并在“设置所有密码”中设置他们的登录密码。</p>"
        "<p>期初库存用<b>进仓单</b>录入；以后每张单据存盘时，库存自动增减。</p>"
        "<p>请定期备份数据库：单机版把程序目录中的 kolva_shu.db 连同 -wal 文件在程序关闭时复制到别处；"
        "网络版由管理员用 pg_dump 备份服务器上的数据库。</p>");
}

TexplainBox::TexplainBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("explainBox"));
    setWindowTitle(QStringLiteral("初始化"));
    resize(620, 520);
    auto* v = new QVBoxLayout(this);
    auto* browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("Memo1"));
    browser->setHtml(text());
    v->addWidget(browser);
    addOkRow(this, v);
}

TAbout_shuBox::TAbout_shuBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("About_shuBox"));
    setWindowTitle(QStringLiteral("关于"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 16);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    // The icon is drawn from a single glyph in the given blue at 64 pixels, not loaded from an
    // image file.
    icon->setPixmap(ui::glyphIcon(QStringLiteral("书"), QColor(0x3a, 0x7b, 0xbf), 64).pixmap(64, 64));
    top->addWidget(icon);
    auto* text = new QLabel(QStringLiteral("<b style='font-size:18px'>Orvik图书进销存</b><br>版本 5.01<br><br>"
                                           "图书批发零售的进货、销售、库存、统计与报表管理。<br>"
                                           "单机使用内置数据库，局域网多台电脑共享一台数据库服务器。"),
                            this);
    text->setObjectName(QStringLiteral("ProductName"));
    text->setWordWrap(true);
    top->addWidget(text, 1);
    v->addLayout(top);
    addOkRow(this, v);
    // Fixing the width lets the word-wrapped label break its lines at that width while the height
    // follows the text.
    setFixedWidth(460);
}

void registerCoreWindows() {
    // These class names must equal the windowClass fields of the command rows, because
    // createWindow looks factories up by that exact string.
    registerWindow(QStringLiteral("TexplainBox"), [](QWidget* p) { return new TexplainBox(p); });
    registerWindow(QStringLiteral("TAbout_shuBox"), [](QWidget* p) { return new TAbout_shuBox(p); });
}

} // namespace kolva
