// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/storage/PreferenceType.h"

class Bundle;
class ListModel;
class Preferences;
class QWidget;

// Connects a window built from .ui files to its controller, from what the description declares in
// dynamic properties on its controls:
//   action        the controller's operation (or "outlet.operation"), called with the control as
//                 the sender when the control is clicked, triggered or toggled on
//   preference    the key the control edits; `itemValues` gives a pop-up's integers in item order
//   titleKey      a localized-string key the text of a button or label is taken from when bound
//   columns       a table's record value names; `columnTitles`, `sortKey` and `stretchColumn`
//                 (the value whose column takes the width left over) go with it
// A bound control shows the stored value and follows the store's change signal; it writes the
// store only on the user's edits (a text when editing ends, a choice at once), never when the
// binder shows a stored value or code fills a pop-up. The binder and the list models it makes are
// children of the binder and the tables.
class WindowBinder : public QObject {
    Q_OBJECT
  public:
    // `bundle` gives the controls' texts and the named images; it must outlive the window.
    WindowBinder(QObject *controller, Preferences &preferences, const Bundle &bundle,
                 QHash<QString, PreferenceType> keyTypes, QObject *parent = nullptr);

    // Binds every control below the roots: once the window is built, and again for each part of
    // it built later.
    void bind(const QList<QWidget *> &roots);

    // The object of that name below the roots (a widget, or a table's list model), or null.
    template <class T>
    T *outlet(const QString &name) const {
        return qobject_cast<T *>(findOutlet(name));
    }
    ListModel *listModel(const QString &tableName) const { return models.value(tableName); }

    // The text a line edit bound to `key` holds now, committed to the store or not yet; none when
    // no line edit is bound to it.
    std::optional<QString> editedText(const QString &key) const;

    // Actions that named no operation; their controls were disabled.
    QStringList unresolvedActions() const { return unresolved; }

  signals:
    // The user changed the text of a line edit bound to `key`, before it is stored.
    void edited(const QString &key);

  private:
    void showTitle(QWidget *control, const QString &title);
    QObject *findOutlet(const QString &name) const;
    void bindAction(QObject *control, const QString &action);
    void bindPreference(QWidget *control, const QString &key);
    void bindTable(QWidget *table);
    void bindDefaultButton(QWidget *root);
    void showStored(QWidget *control, const QString &key);
    void storeFrom(QWidget *control, const QString &key);
    PreferenceType typeOf(const QString &key) const;

    QObject *controller;
    Preferences &prefs;
    const Bundle &bundle;
    QHash<QString, PreferenceType> types;
    QList<QWidget *> roots;
    QHash<QString, ListModel *> models;
    QHash<QString, QList<QPointer<QWidget>>> bound;
    QStringList unresolved;
};
