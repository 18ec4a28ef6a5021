/*
 * Builds the main window shown after log-on and sends every command through one place. The menu
 * bar, the tool bar row and the large buttons inside nested coloured panels are all generated from
 * tables and from commands(), and a control is kept only when its command's window class is
 * registered. Clicking any of them calls runCommand with the command's item name. items_, buttons_
 * and panels_ map object names to the created controls, so that menu_ini can enable them by the
 * operator's rights and setPanels can show the panels of a section. Hovering a section button in
 * the left column picks which panels are shown, each window activation resets rights and panels,
 * and done performs the closing work once.
 */
#include "menu_shu.h"
#include "commands.h"
#include "errors.h"
#include "glyphicon.h"
#include "grobals.h"
#include "handoff.h"
#include "logon.h"
#include "messages.h"
#include "tdm1.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kolva {

namespace {

// One icon button of the top tool bar. name is both the button's object name and the key passed to
// commandByButton, hint becomes the tooltip and accessible name, and glyph is drawn as the icon.
// An entry whose command is missing or unregistered yields no button.
struct ToolButtonDef {
    const char* name;
    const char* hint;
    const char* glyph;
};

const ToolButtonDef kToolBar[] = {
    {"inSpeedButton1", "进仓单", "进"},        {"badSpeedButton1", "报废单", "废"},
    {"lendSpeedButton", "借出/归还", "借"},    {"chgSpeedButton1", "转仓单", "转"},
    {"in_fkSpeedButton1", "进仓付款", "付"},   {"togfSpeedButton1", "进货退货退款", "退"},
    {"checkSpeedButton1", "仓库盘点单", "盘"}, {"salesSpeedButton", "销售单", "销"},
    {"show_xkSpeedButton2", "现款销售", "现"}, {"show_lsSpeedButton3", "超市零售", "零"},
    {"sales_skSpeedButton", "销售收款", "收"},  {"toxfSpeedButton1", "销售退货退款", "回"},
    {"kc_mx1SpeedButton", "库存明细", "明"},   {"kc_nameSpeedButton", "库存数量", "数"},
    {"kc_moneySpeedButton1", "库存金额", "金"}, {"un_fkSpeedButton1", "未付款汇总", "应付"},
    {"un_skSpeedButton1", "未收款汇总", "应收"}, {"tj_in_daySpeedButton1", "按日统计进仓", "进日"},
    {"tj_in_monthSpeedButton1", "按月进仓统计", "进月"}, {"tj_show_daySpeedButton1", "按日銷售统计", "销日"},
    {"tj_show_monthSpeedButton1", "按月统计销售", "销月"}, {"margin_xf1SpeedButton", "客户销售明细", "客"},
    {"gfdm_mxSpeedButton1", "供货明细汇总表", "供"}, {"margin_xf2SpeedButton", "毛利", "利"},
    {"backupSpeedButton1", "数据备份", "备"},   {"restoreSpeedButton1", "恢复数据", "复"},
    {"kc_alarmSpeedButton1", "库存告警表", "警"}, {"explainSpeedButton", "如何初始化", "?"},
};

// Section buttons of the left column and the panels each reveals.
struct SectionDef {
    // Object name of the section button; showSection matches on it, both from the hover filter and
    // from a click.
    const char* button;
    const char* label;
    const char* glyph;
    // Space-separated object names of the panels this section makes visible; the empty list of the
    // quit entry leaves the panels as they are.
    const char* panels;
};

// Each section lists the panels of every section above it plus its own, so moving down the column
// reveals more levels. For example, 仓库管理 shows base, in, show and ck, but not tj or maintains.
const SectionDef kSections[] = {
    {"basemenuSpeedButton", "资料管理", "资", "basePanel"},
    {"inmenuSpeedButton", "进仓管理", "进", "basePanel inPanel"},
    {"showmenuSpeedButton", "销售管理", "销", "basePanel inPanel showPanel"},
    {"ckmenuSpeedButton", "仓库管理", "仓", "basePanel inPanel showPanel ckPanel"},
    {"tjmenuSpeedButton", "统计管理", "统", "basePanel inPanel showPanel ckPanel tjPanel"},
    {"maintainsmenuSpeedButton", "系统维护", "维", "basePanel inPanel showPanel ckPanel tjPanel maintainsPanel"},
    {"quitmenuSpeedButton", "系统退出", "退", ""},
};

// Pairs of top-level menu caption and object name. The caption is also the key that the first '>'
// segment of a command's menuPath must equal for buildMenu to find its menu, and 帮助 receives the
// help item.
const char* const kTopMenus[][2] = {{"资料管理", "zlglmenu"}, {"进仓管理", "jcglmenu"}, {"销售管理", "xsglmenu"},
                                    {"仓库管理", "ckglmenu"}, {"统计管理", "tjmenu"},    {"资金管理", "zj2menu"},
                                    {"系统维护", "xtwhmenu"}, {"帮助", "N1"}};

// Colour of a panel group, used for panel borders, headings and large-button icons. Any name not
// in the table, such as a parent that is not a panel, gets a neutral grey-blue.
QColor groupColor(const QString& panel) {
    static const QHash<QString, QColor> colors{{QStringLiteral("basePanel"), QColor(0x3a, 0x7b, 0xbf)},
                                               {QStringLiteral("inPanel"), QColor(0x2e, 0x8b, 0x57)},
                                               {QStringLiteral("showPanel"), QColor(0xc0, 0x6c, 0x1e)},
                                               {QStringLiteral("ckPanel"), QColor(0x7a, 0x5c, 0xb0)},
                                               {QStringLiteral("tjPanel"), QColor(0x1f, 0x8a, 0x96)},
                                               {QStringLiteral("maintainsPanel"), QColor(0x8a, 0x4b, 0x4b)}};
    return colors.value(panel, QColor(0x55, 0x66, 0x77));
}

// Text after the last '>' of the menu path, so "进仓管理>单据>进仓单" gives "进仓单"; a path with no '>' is
// returned whole.
QString menuText(const Command& c) { return c.menuPath.section(QLatin1Char('>'), -1); }

} // namespace

// Builds the window top to bottom: the menu bar, the tool bar row, then a body with the section
// column beside a scroll area that holds the nested panels. It starts with the 资料管理 and 进仓管理
// panels shown.
Tmenu_shuForm::Tmenu_shuForm(QWidget* parent) : ui::WorkWindow(parent) {
    setObjectName(QStringLiteral("menu_shuForm"));
    setWindowTitle(QStringLiteral("Orvik图书进销存5.01"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(1180, 760);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    buildMenu(bar);
    root->setMenuBar(bar);

    auto* panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFrameShape(QFrame::StyledPanel);
    auto* panel3 = new QWidget(panel1);
    panel3->setObjectName(QStringLiteral("Panel3"));
    auto* p1 = new QHBoxLayout(panel1);
    p1->setContentsMargins(4, 2, 4, 2);
    p1->addWidget(panel3);
    // The stretch keeps the tool buttons packed at the left of the row.
    p1->addStretch();
    buildToolBar(panel3);
    root->addWidget(panel1);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    auto* panel2 = new QFrame(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    // The #Panel2 selector colours only the column itself, while the labels inside it get white
    // text.
    panel2->setStyleSheet(QStringLiteral("#Panel2 { background: #34495e; } #Panel2 QLabel { color: white; }"));
    buildSections(panel2);
    body->addWidget(panel2);

    // Nested panels: base > in > (show > ck), (tj > maintains).
    QFrame* ck = panel(QStringLiteral("ckPanel"), QStringLiteral("仓库管理"),
                       {QStringLiteral("checkSpeedButton"), QStringLiteral("kc_mxSpeedButton"),
                        QStringLiteral("kc_nameSpeedButton"), QStringLiteral("kc_moneySpeedButton"),
                        QStringLiteral("kc_alarmSpeedButton")});
    QFrame* show = panel(QStringLiteral("showPanel"), QStringLiteral("销售管理"),
                         {QStringLiteral("reshowSpeedButton"), QStringLiteral("showSpeedButton"),
                          QStringLiteral("show_skSpeedButton"), QStringLiteral("toxfSpeedButton"),
                          QStringLiteral("show_lsSpeedButton"), QStringLiteral("show_xkSpeedButton")});
    QFrame* maintains = panel(QStringLiteral("maintainsPanel"), QStringLiteral("系统维护"),
                              {QStringLiteral("clear_all_dbSpeedButton"), QStringLiteral("set_all_passwSpeedButton"),
                               QStringLiteral("chg_passwSpeedButton"), QStringLiteral("empower1SpeedButton"),
                               QStringLiteral("empower2SpeedButton"), QStringLiteral("delete_codeSpeedButton"),
                               QStringLiteral("delete_recordSpeedButton"), QStringLiteral("backupSpeedButton"),
                               QStringLiteral("restoreSpeedButton"), QStringLiteral("kc_name_allSpeedButton")});
    QFrame* tj = panel(QStringLiteral("tjPanel"), QStringLiteral("统计管理"),
                       {QStringLiteral("un_skSpeedButton"), QStringLiteral("show_sk_mxSpeedButton"),
                        QStringLiteral("un_fkSpeedButton"), QStringLiteral("in_fk_mxSpeedButton"),
                        QStringLiteral("tj_in_daySpeedButton"), QStringLiteral("tj_in_monthSpeedButton"),
                        QStringLiteral("tj_in_yearSpeedButton"), QStringLiteral("gfdm_mxSpeedButton"),
                        QStringLiteral("gfdm_totalSpeedButton"), QStringLiteral("functionSpeedButton"),
                        QStringLiteral("tj_show_daySpeedButton"), QStringLiteral("tj_show_monthSpeedButton"),
                        QStringLiteral("tj_show_yearSpeedButton"), QStringLiteral("margin_xf2SpeedButton"),
                        QStringLiteral("xfdm_mxSpeedButton"), QStringLiteral("margin_xf1SpeedButton"),
                        QStringLiteral("xfdm_totalSpeedButton")});
    QFrame* in = panel(QStringLiteral("inPanel"), QStringLiteral("进仓管理"),
                       {QStringLiteral("buy1SpeedButton"), QStringLiteral("inSpeedButton"), QStringLiteral("in_fkSpeedButton"),
                        QStringLiteral("togfSpeedButton"), QStringLiteral("chgSpeedButton"), QStringLiteral("badSpeedButton"),
                        QStringLiteral("loanSpeedButton")});
    QFrame* base = panel(QStringLiteral("basePanel"), QStringLiteral("资料管理"),
                         {QStringLiteral("mycompanySpeedButton"), QStringLiteral("unitsSpeedButton"),
                          QStringLiteral("departmentSpeedButton"), QStringLiteral("regionSpeedButton"),
                          QStringLiteral("ckSpeedButton"), QStringLiteral("wzdmlSpeedButton"),
                          QStringLiteral("wzdmSpeedButton"), QStringLiteral("gfdmSpeedButton"),
                          QStringLiteral("xfdmSpeedButton"), QStringLiteral("nameSpeedButton")});
    // Panels are built without a parent and take one when added to a layout here. ck nests inside
    // show, maintains inside tj, show and tj sit side by side inside in, and in sits inside base,
    // so hiding an outer panel hides every panel within it.
    show->layout()->addWidget(ck);
    tj->layout()->addWidget(maintains);
    auto* inChildren = new QHBoxLayout;
    inChildren->setSpacing(8);
    inChildren->addWidget(show, 1, Qt::AlignTop);
    inChildren->addWidget(tj, 1, Qt::AlignTop);
    // panel() gives every frame a QVBoxLayout, which makes this cast valid. The cast is needed
    // because addLayout belongs to the box layout and not to QLayout.
    static_cast<QVBoxLayout*>(in->layout())->addLayout(inChildren);
    base->layout()->addWidget(in);

    auto* scroll = new QScrollArea(this);
    // Resizable, so the canvas follows the viewport width and the area scrolls only when the
    // panels are taller than the viewport.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("canvas"));
    auto* cl = new QVBoxLayout(canvas);
    cl->setContentsMargins(10, 10, 10, 10);
    cl->addWidget(base);
    // The stretch keeps the panel tree at the top of the canvas.
    cl->addStretch();
    scroll->setWidget(canvas);
    body->addWidget(scroll, 1);
    root->addLayout(body, 1);

    // Without a system tray, tray_ stays null, which done checks before hiding it.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(ui::glyphIcon(QStringLiteral("书"), QColor(0x3a, 0x7b, 0xbf)), this);
        tray_->setToolTip(QStringLiteral("Orvik图书进销存专业版"));
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            // Only a plain click restores and raises the window; other activation reasons are
            // ignored.
            if (r == QSystemTrayIcon::Trigger) {
                showNormal();
                raise();
                activateWindow();
            }
        });
        tray_->show();
    }
    setPanels({QStringLiteral("basePanel"), QStringLiteral("inPanel")});
}

Tmenu_shuForm::~Tmenu_shuForm() = default;

// Menu items come from commands(): the first '>' segment picks a top menu, each middle segment a
// submenu, and the last segment the action text. Submenus are cached in menus under their
// cumulative path, so "A>B>x" and "A>B>y" share one submenu B, while a command with two segments
// goes straight into its top menu.
void Tmenu_shuForm::buildMenu(QMenuBar* bar) {
    QHash<QString, QMenu*> menus;
    for (const auto& top : kTopMenus) {
        QMenu* m = bar->addMenu(QString::fromUtf8(top[0]));
        m->setObjectName(QString::fromUtf8(top[1]));
        menus.insert(QString::fromUtf8(top[0]), m);
    }
    for (const Command& c : commands()) {
        // Commands without a menu path, or whose window class is not registered, get no menu item
        // at all.
        if (c.menuPath.isEmpty() || !isRegistered(c.windowClass))
            continue;
        const QStringList parts = c.menuPath.split(QLatin1Char('>'));
        QString path = parts.first();
        QMenu* menu = menus.value(path);
        for (int i = 1; i + 1 < parts.size(); ++i) {
            path += QLatin1Char('>') + parts[i];
            // operator[] inserts a null entry for a path not seen before, and the next line
            // replaces it with a newly added submenu.
            QMenu*& sub = menus[path];
            if (!sub)
                sub = menu->addMenu(parts[i]);
            menu = sub;
        }
        QAction* a = menu->addAction(menuText(c));
        a->setObjectName(c.item);
        const QString item = c.item;
        // The item name, not the Command, is captured; runCommand looks the command up again each
        // time the action is triggered.
        connect(a, &QAction::triggered, this, [this, item] { runCommand(item); });
        // items_ is keyed by item name, so that menu_ini can enable or disable each action.
        items_.insert(c.item, a);
    }
    QMenu* help = menus.value(QStringLiteral("帮助"));
    QAction* helpItem = help->addAction(QStringLiteral("帮助"));
    helpItem->setObjectName(QStringLiteral("helpmenu"));
    // A top menu left empty because none of its commands is registered is shown disabled. 帮助
    // always holds the help item, so it stays enabled.
    for (const auto& top : kTopMenus) {
        QMenu* m = menus.value(QString::fromUtf8(top[0]));
        m->menuAction()->setEnabled(!m->isEmpty());
    }
    // Quit is an action on the bar itself rather than inside a menu, and it is registered in
    // items_ under quitmenu.
    QAction* quit = bar->addAction(QStringLiteral("系统退出"));
    quit->setObjectName(QStringLiteral("quitmenu"));
    connect(quit, &QAction::triggered, this, &Tmenu_shuForm::quitmenuClick);
    items_.insert(quit->objectName(), quit);
}

// Adds one icon button per kToolBar entry, in table order. Entries without a registered command
// are skipped, so the row may hold fewer buttons than the table.
void Tmenu_shuForm::buildToolBar(QWidget* panel3) {
    auto* row = new QHBoxLayout(panel3);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    for (const ToolButtonDef& d : kToolBar) {
        const QString name = QString::fromUtf8(d.name);
        const Command* c = commandByButton(name);
        if (!c || !isRegistered(c->windowClass))
            continue;
        auto* b = new QToolButton(panel3);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setIcon(ui::glyphIcon(QString::fromUtf8(d.glyph), QColor(0x3f, 0x6f, 0x9f), 26));
        b->setIconSize(QSize(26, 26));
        b->setToolTip(QString::fromUtf8(d.hint));
        b->setAccessibleName(QString::fromUtf8(d.hint)); // a picture only: the hint names it
        const QString item = c->item;
        connect(b, &QToolButton::clicked, this, [this, item] { runCommand(item); });
        // The buttons_ entry lets menu_ini enable this button when its name matches a command's
        // iniButton.
        buttons_.insert(name, b);
        row->addWidget(b);
    }
}

// Every section button gets this window as its event filter, so hovering it shows its panels
// through eventFilter. Clicks are wired only for the quit button, which closes the window, and for
// the 进仓管理 button, which shows its section the same way hovering does.
void Tmenu_shuForm::buildSections(QWidget* panel2) {
    auto* col = new QVBoxLayout(panel2);
    col->setContentsMargins(8, 12, 8, 12);
    col->setSpacing(2);
    for (const SectionDef& s : kSections) {
        const QString name = QString::fromUtf8(s.button);
        auto* b = new QToolButton(panel2);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setIcon(ui::glyphIcon(QString::fromUtf8(s.glyph), QColor(0x5d, 0x8a, 0xc0), 40));
        b->setIconSize(QSize(40, 40));
        b->installEventFilter(this);
        auto* label = new QLabel(QString::fromUtf8(s.label), panel2);
        label->setAlignment(Qt::AlignCenter);
        b->setAccessibleName(label->text()); // the caption under the picture names it
        b->setToolTip(label->text());
        col->addWidget(b, 0, Qt::AlignHCenter);
        col->addWidget(label);
        col->addSpacing(10);
        buttons_.insert(name, b);
        if (name == QLatin1String("quitmenuSpeedButton"))
            connect(b, &QToolButton::clicked, this, &Tmenu_shuForm::quitmenuClick);
        else if (name == QLatin1String("inmenuSpeedButton"))
            connect(b, &QToolButton::clicked, this, [this, name] { showSection(name); });
    }
    // The stretch keeps the buttons at the top of the column.
    col->addStretch();
}

// Creates a panel button for the named command. It returns nullptr when there is no such command
// or its window class is not registered, so panel() leaves no gap. The caption is the command's
// caption when it has no menu path, and otherwise the last menu segment.
QToolButton* Tmenu_shuForm::largeButton(const QString& objectName, QWidget* parent) {
    const Command* c = commandByButton(objectName);
    if (!c || !isRegistered(c->windowClass))
        return nullptr;
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    const QString text = c->menuPath.isEmpty() ? c->caption : menuText(*c);
    b->setText(text);
    b->setToolTip(text);
    // Picture: the caption's first character, or a telling one where two captions share it.
    static const QHash<QString, QString> glyphs{{QStringLiteral("图书类别"), QStringLiteral("类")},
                                                {QStringLiteral("图书资料"), QStringLiteral("书")},
                                                {QStringLiteral("库存数量表"), QStringLiteral("数")},
                                                {QStringLiteral("库存金额表"), QStringLiteral("金")},
                                                {QStringLiteral("库存告警表"), QStringLiteral("警")},
                                                {QStringLiteral("销售退货单"), QStringLiteral("退")},
                                                {QStringLiteral("进仓付款单"), QStringLiteral("付")}};
    // The icon colour follows the parent panel's object name through groupColor.
    b->setIcon(ui::glyphIcon(glyphs.value(text, text.left(1)), groupColor(parent->objectName()), 36));
    b->setIconSize(QSize(36, 36));
    // Wide enough for the whole caption (进仓退货退款单 was cut to 进仓…款单 at the usual width).
    b->setFixedSize(std::max(92, b->fontMetrics().horizontalAdvance(text) + 16), 74);
    const QString item = c->item;
    connect(b, &QToolButton::clicked, this, [this, item] { runCommand(item); });
    buttons_.insert(objectName, b);
    return b;
}

// Builds a titled frame whose grid holds the large buttons for those listed names that produce
// one, and registers the frame in panels_ under its object name. The frame has no parent until the
// caller adds it to a layout.
QFrame* Tmenu_shuForm::panel(const QString& objectName, const QString& title, const QStringList& buttons) {
    auto* f = new QFrame;
    f->setObjectName(objectName);
    const QColor c = groupColor(objectName);
    // The #name selector confines the border and background to this frame, so nested panels keep
    // their own colours. Both colours keep the group hue: the border at saturation 110 and value
    // 190, and the background at saturation 22 and value 252, a near-white tint.
    f->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: 6px; background: %3; }")
                         .arg(objectName, QColor::fromHsv(c.hue(), 110, 190).name(),
                              QColor::fromHsv(c.hue(), 22, 252).name()));
    auto* v = new QVBoxLayout(f);
    v->setContentsMargins(8, 6, 8, 8);
    auto* head = new QLabel(title, f);
    head->setStyleSheet(QStringLiteral("font-weight: bold; color: %1; border: none; background: transparent;").arg(c.darker(130).name()));
    v->addWidget(head);
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    int n = 0;
    for (const QString& name : buttons) {
        if (QToolButton* b = largeButton(name, f)) {
            // Eight buttons per row, so n = 9 lands at row 1, column 1. Only created buttons
            // advance n, so skipped names leave no holes.
            grid->addWidget(b, n / 8, n % 8);
            ++n;
        }
    }
    // A panel whose commands are all unavailable shows a note instead of an empty grid.
    if (n == 0) {
        auto* empty = new QLabel(QStringLiteral("（本部分功能尚未提供）"), f);
        empty->setStyleSheet(QStringLiteral("color: #888; border: none; background: transparent;"));
        grid->addWidget(empty, 0, 0);
    }
    // The stretch column after the eighth pushes the buttons to the left.
    grid->setColumnStretch(8, 1);
    v->addLayout(grid);
    panels_.insert(objectName, f);
    return f;
}

// Shows and enables the panels named in visible, and hides and disables every other panel in
// panels_. Names in visible that are not in panels_ are ignored.
void Tmenu_shuForm::setPanels(const QStringList& visible) {
    for (auto it = panels_.begin(); it != panels_.end(); ++it) {
        const bool on = visible.contains(it.key());
        it.value()->setVisible(on);
        it.value()->setEnabled(on);
    }
}

// Looks the button up in kSections and applies its panel list. Names of other buttons, and the
// quit section with its empty list, change nothing.
void Tmenu_shuForm::showSection(const QString& sectionButton) {
    for (const SectionDef& s : kSections)
        if (sectionButton == QString::fromUtf8(s.button) && *s.panels)
            setPanels(QString::fromUtf8(s.panels).split(QLatin1Char(' ')));
}

// Only the section buttons install this filter, so an Enter event here means the mouse has moved
// over one of them. The event is then handed on to QDialog's filter.
bool Tmenu_shuForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Enter)
        showSection(watched->objectName());
    return QDialog::eventFilter(watched, e);
}

// Each activation of the window re-runs FormActivate.
bool Tmenu_shuForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

// Hides the parent, which is the log-on window when it opens this one, then reapplies rights and
// resets the panels to the first two levels on each activation. activating_ makes an activation
// that arrives during this work return at once, and once closing_ is set nothing is redone.
void Tmenu_shuForm::FormActivate() {
    if (activating_ || closing_)
        return;
    activating_ = true;
    if (parentWidget())
        parentWidget()->hide();
    setWindowTitle(QStringLiteral("Orvik图书进销存"));
    menu_ini();
    setPanels({QStringLiteral("basePanel"), QStringLiteral("inPanel")});
    activating_ = false;
}

// Only commands with ini set are touched. Each is enabled for kSuperUser, and for anyone else only
// with a connected database, a non-empty operator and holdsRight for its word. The result goes
// both to its menu action and to the button named by iniButton, so without a connection every such
// control is disabled for ordinary operators.
void Tmenu_shuForm::menu_ini() {
    const QString op = TgrobalsForm::currentOperator();
    const bool super = op == kSuperUser;
    TgrobalsForm* g = Tdm1::instance().connected() ? &Tdm1::instance().grobals() : nullptr;
    for (const Command& c : commands()) {
        if (!c.ini)
            continue;
        const bool on = super || (g && !op.isEmpty() && holdsRight(op, c.word, *g));
        if (QAction* a = items_.value(c.item))
            a->setEnabled(on);
        if (QToolButton* b = buttons_.value(c.iniButton))
            b->setEnabled(on);
    }
    // These four actions are then set by super-user status alone, overriding whatever the loop
    // gave them.
    for (const char* item : {"clear_dbmenu", "empowers1menu", "empowers2menu", "chg_passw_allmenu"})
        if (QAction* a = items_.value(QString::fromLatin1(item)))
            a->setEnabled(super);
}

// An unknown item or a disconnected database does nothing, and gatePasses decides whether the
// command may run. When openModal returns true, menu_ini runs again, so the enabled state is
// recomputed after the window closes.
void Tmenu_shuForm::runCommand(const QString& item) {
    const Command* c = commandByItem(item);
    if (!c || !Tdm1::instance().connected())
        return;
    if (!gatePasses(*c, Tdm1::instance().grobals()))
        return;
    if (openModal(c->windowClass, this))
        menu_ini();
}

// Rejecting goes through done, where the closing work happens.
void Tmenu_shuForm::quitmenuClick() { reject(); }

// closing_ makes the closing work run only once, even if done is called again, and stops
// FormActivate from running during and after it.
void Tmenu_shuForm::done(int r) {
    // Every way of closing ends here: menu, button, window frame, Esc.
    if (!closing_) {
        closing_ = true;
        handoff::remove(QString::fromLatin1(handoff::kCode));
        runClosingTasks();
        if (tray_)
            tray_->hide();
    }
    QDialog::done(r);
}

} // namespace kolva
