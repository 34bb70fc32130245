#pragma once

#include "framework/ke7_memolayout.h"

#include <QPlainTextEdit>

class QAction;
class TkelUiServices;

// The report memo: a multi-line text in Liberation Mono 10 pt, without word wrap and with
// both scroll bars, that shows rows laid out in columns (TkelMemoLayout) and can still be
// selected, edited and copied. Its context menu offers "Alles Markieren" (Ctrl+A) and "Alles
// ins Clipboard" (the shown text, then a beep); the HTML and Brandel renderings of the rows
// ("Alles im HTML-Format ins Clipboard", "Alles im Brandel-Format ins Clipboard") are
// offered only in developer mode, which the program never switches on by itself.
class TkelMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TkelMemo(TkelUiServices &ui, QWidget *parent = nullptr);

    void LayoutSetzen(const QString &breiten, const QString &ausrichtungen);
    void ZeileHinzufuegen(const QString &zeile);
    void ZeileText(const QString &label, const QString &text);
    void ZeileZahl(const QString &label, qint64 zahl);
    void LinieHinzufuegen();
    // Empties the shown text and both renderings.
    void Clear();

    const TkelMemoLayout &Layout() const { return m_layout; }

    bool Entwicklermodus() const { return m_entwickler; }
    void setEntwicklermodus(bool an);

    // The context menu's entries, in menu order.
    QList<QAction *> Menueeintraege() const;

    QAction *const ax_AllesMarkieren;
    QAction *const ax_AllesInsClipboard;
    QAction *const ax_HtmlInsClipboard;
    QAction *const ax_BrandelInsClipboard;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void zeileZeigen();

    TkelUiServices &m_ui;
    TkelMemoLayout m_layout;
    bool m_entwickler = false;
};
