/*
 * Implements the report memo. Rows go to a TkelMemoLayout, which keeps them laid out and can
 * render them as HTML and Brandel lines. After each added row, the layout's last line is appended
 * to the visible text. Four actions are built in the constructor and shared by the context menu
 * and Menueeintraege. The two rendering copies stay hidden until setEntwicklermodus(true).
 */
#include "widgets/ke7_memo.h"

#include "framework/ke7_sys.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFont>
#include <QMenu>
#include <QTextCursor>

TkelMemo::TkelMemo(TkelUiServices &ui, QWidget *parent)
    : QPlainTextEdit(parent)
    , ax_AllesMarkieren(new QAction(QStringLiteral("Alles Markieren"), this))
    , ax_AllesInsClipboard(new QAction(QStringLiteral("Alles ins Clipboard"), this))
    , ax_HtmlInsClipboard(new QAction(QStringLiteral("Alles im HTML-Format ins Clipboard"), this))
    , ax_BrandelInsClipboard(new QAction(QStringLiteral("Alles im Brandel-Format ins Clipboard"), this))
    , m_ui(ui)
{
    QFont schrift(QStringLiteral("Liberation Mono"), 10);
    schrift.setStyleHint(QFont::TypeWriter);
    schrift.setFixedPitch(true);
    setFont(schrift);
    // No wrap plus always-on scroll bars keep the columns of the fixed-pitch font aligned, however
    // wide a row gets.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    ax_AllesMarkieren->setObjectName(QStringLiteral("ax_AllesMarkieren"));
    ax_AllesInsClipboard->setObjectName(QStringLiteral("ax_AllesInsClipboard"));
    ax_HtmlInsClipboard->setObjectName(QStringLiteral("ax_HtmlInsClipboard"));
    ax_BrandelInsClipboard->setObjectName(QStringLiteral("ax_BrandelInsClipboard"));
    ax_AllesMarkieren->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // WidgetShortcut limits Ctrl+A to the memo while it has focus. Adding the action to the widget
    // makes the shortcut work without the menu being open.
    ax_AllesMarkieren->setShortcutContext(Qt::WidgetShortcut);
    addAction(ax_AllesMarkieren);
    connect(ax_AllesMarkieren, &QAction::triggered, this, &QPlainTextEdit::selectAll);
    connect(ax_AllesInsClipboard, &QAction::triggered, this, [this] {
        // Copies the shown text, including any user edits, rather than the layout's rows.
        ZwischenablageText(m_ui, toPlainText());
        m_ui.beep();
    });
    connect(
        ax_HtmlInsClipboard, &QAction::triggered, this, [this] { ListeInZwischenablage(m_ui, m_layout.HtmlZeilen()); });
    connect(ax_BrandelInsClipboard, &QAction::triggered, this,
        [this] { ListeInZwischenablage(m_ui, m_layout.BrandelZeilen()); });
    // Hides the two rendering entries from the start.
    setEntwicklermodus(false);
}

void TkelMemo::setEntwicklermodus(bool an)
{
    m_entwickler = an;
    ax_HtmlInsClipboard->setVisible(an);
    ax_BrandelInsClipboard->setVisible(an);
}

QList<QAction *> TkelMemo::Menueeintraege() const
{
    return { ax_AllesMarkieren, ax_AllesInsClipboard, ax_HtmlInsClipboard, ax_BrandelInsClipboard };
}

void TkelMemo::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menue(this);
    for (QAction *a : Menueeintraege()) {
        // Hidden entries stay out of the menu, so the HTML and Brandel entries appear only in
        // developer mode.
        if (a->isVisible())
            menue.addAction(a);
    }
    menue.exec(event->globalPos());
}

void TkelMemo::LayoutSetzen(const QString &breiten, const QString &ausrichtungen)
{
    m_layout.LayoutSetzen(breiten, ausrichtungen);
}

void TkelMemo::zeileZeigen()
{
    // Only the layout's last row is appended, once for each adder call.
    appendPlainText(m_layout.Zeilen().constLast());
    // The report grows downwards; the cursor at the start of the new line keeps it in view
    // without scrolling the wide columns sideways.
    QTextCursor cursor = textCursor();
    // End and then StartOfBlock puts the cursor at column 0 of the new last line.
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock);
    setTextCursor(cursor);
}

void TkelMemo::ZeileHinzufuegen(const QString &zeile)
{
    m_layout.ZeileHinzufuegen(zeile);
    zeileZeigen();
}

void TkelMemo::ZeileText(const QString &label, const QString &text)
{
    m_layout.ZeileText(label, text);
    zeileZeigen();
}

void TkelMemo::ZeileZahl(const QString &label, qint64 zahl)
{
    m_layout.ZeileZahl(label, zahl);
    zeileZeigen();
}

void TkelMemo::LinieHinzufuegen()
{
    m_layout.LinieHinzufuegen();
    zeileZeigen();
}

void TkelMemo::Clear()
{
    // Both are emptied together, so the shown text and the layout's rows stay in step for the next
    // added row.
    QPlainTextEdit::clear();
    m_layout.Leeren();
}
