#pragma once

#include <QList>
#include <QString>

class QWidget;

// F1 anywhere: a small window lists the keys of the window that has the focus. The rows come
// from the window's own actions (their shortcuts and captions), the very table its keys are
// made from, so the help cannot drift from what the keys do.

struct TkelTaste
{
    QString taste; // the shortcut as shown in menus, German ("Strg+R", "Bild ab")
    QString befehl; // the action's caption without '&'
};

// A widget (a panel, or the window itself while it is in a mode such as a slide show) may
// name the part of the window it stands for: its title heads the help while the focus is
// inside it. Empty takes the name away again.
void TastenhilfeBereich(QWidget *bereich, const QString &titel);

// The keys that work while `fokus` has the focus: the actions of its window that carry a
// shortcut and are visible, in the order they were made; the heading is the named part of
// the window around `fokus`, else the window's title.
QList<TkelTaste> Tastenliste(const QWidget *fokus, QString *titel = nullptr);

// Shows (or refreshes) the help window for `fokus`; it closes on Esc or "Schließen".
void TastenhilfeZeigen(QWidget *fokus);
