// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/WindowBinder.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

#include "platform/bundle/Bundle.h"
#include "platform/diagnostics/LauncherLog.h"
#include "platform/lists/ListModel.h"
#include "platform/storage/Preferences.h"
#include "platform/widgets/DefaultButtonKey.h"
#include "platform/widgets/NamedImageLabel.h"

namespace {

// Walks each root and its descendants once, reads their dynamic properties and wires what they
// declare: actions to methods found by name, preferences to the store, tables to list models. For
// preferences, showStored() carries the store's value to a control and storeFrom() carries the
// control's value back. Both read a pop-up's integers through the same list, so an item maps to
// the same number in each direction. The `bound` map lets a change of one key reach the controls
// that show it, and signals blocked while showing keep that from turning into another write.
QList<int> itemValuesOf(const QWidget *combo) {
    QList<int> out;
    const QString listed = combo->property("itemValues").toString();
    if (listed.isEmpty())
        return out;
    for (const QString &piece : listed.split(u',', Qt::SkipEmptyParts))
        out.append(piece.trimmed().toInt());
    return out;
}

}  // namespace

WindowBinder::WindowBinder(QObject *controller, Preferences &preferences, const Bundle &bundle,
                           QHash<QString, PreferenceType> keyTypes, QObject *parent)
    : QObject(parent),
      controller(controller),
      prefs(preferences),
      bundle(bundle),
      types(std::move(keyTypes)) {
    // Several controls may share a key, so a write from one refreshes the others too. The pointers
    // are guarded because a control can be deleted while its entry stays in `bound`.
    connect(&prefs, &Preferences::changed, this, [this](const QString &key) {
        for (const QPointer<QWidget> &control : bound.value(key))
            if (control)
                showStored(control, key);
    });
}

// Pass each root once: a second pass over the same controls would connect their signals twice, and
// a click would then run its action twice. A part built later inside a bound root is passed as a
// root of its own.
void WindowBinder::bind(const QList<QWidget *> &newRoots) {
    roots += newRoots;
    for (QWidget *root : newRoots) {
        // findChildren() gives descendants only, so the root is added by hand to have its own
        // properties read.
        QList<QObject *> objects{root};
        objects.append(root->findChildren<QObject *>());
        for (QObject *object : objects) {
            const QString action = object->property("action").toString();
            if (!action.isEmpty())
                bindAction(object, action);
            if (auto *widget = qobject_cast<QWidget *>(object)) {
                const QString titleKey = widget->property("titleKey").toString();
                if (!titleKey.isEmpty())
                    showTitle(widget, bundle.localizedString(titleKey, QString()));
                if (auto *label = qobject_cast<NamedImageLabel *>(widget))
                    label->setBundle(&bundle);
                const QString key = widget->property("preference").toString();
                if (!key.isEmpty())
                    bindPreference(widget, key);
                if (!widget->property("columns").toString().isEmpty())
                    bindTable(widget);
            }
        }
        bindDefaultButton(root);
    }
}

// A control that is neither a button nor a label keeps its text.
void WindowBinder::showTitle(QWidget *control, const QString &title) {
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(title);
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(title);
}

// The first line edit bound to the key answers. An empty field gives an empty string, which is
// different from no value at all.
std::optional<QString> WindowBinder::editedText(const QString &key) const {
    for (const QPointer<QWidget> &control : bound.value(key))
        if (auto *edit = qobject_cast<QLineEdit *>(control.data()))
            return edit->text();
    return std::nullopt;
}

// A dialog window handles Return itself, so it gets no filter. Elsewhere the first button marked
// as default is used and the search stops there, since a second filter on the same root would
// compete for the key.
void WindowBinder::bindDefaultButton(QWidget *root) {
    if (root->isWindow() && root->inherits("QDialog"))
        return;
    for (QPushButton *button : root->findChildren<QPushButton *>())
        if (button->isDefault()) {
            new DefaultButtonKey(root, button);
            return;
        }
}

QObject *WindowBinder::findOutlet(const QString &name) const {
    // Models come first because a table's model is filed under the table's own name: once the
    // table is bound, its name gives the model and not the view.
    if (ListModel *model = models.value(name))
        return model;
    for (QWidget *root : roots) {
        if (root->objectName() == name)
            return root;
        if (QObject *found = root->findChild<QObject *>(name))
            return found;
    }
    return nullptr;
}

void WindowBinder::bindAction(QObject *control, const QString &action) {
    QObject *target = controller;
    QString operation = action;
    const qsizetype dot = action.indexOf(u'.');
    // "list.remove" looks for the outlet "list" and its operation "remove"; a plain "remove" goes
    // to the controller.
    if (dot >= 0) {
        target = findOutlet(action.left(dot));
        operation = action.mid(dot + 1);
    }
    // Stays -1 when the outlet is not found, so a missing outlet and a missing operation end in
    // the same way below.
    int index = -1;
    if (target) {
        // The operation must be known to Qt's meta-object system (a slot or Q_INVOKABLE) and take
        // exactly one QObject*. "remove" is looked up as "remove(QObject*)", and a method with
        // other parameters does not match.
        const QByteArray signature =
            QMetaObject::normalizedSignature((operation + QStringLiteral("(QObject*)")).toLatin1());
        index = target->metaObject()->indexOfMethod(signature.constData());
    }
    if (index < 0) {
        unresolved.append(action);
        qCWarning(launcherLog,
                  "window description: no operation \"%s\" for control \"%s\"; control disabled",
                  qPrintable(action), qPrintable(control->objectName()));
        if (auto *widget = qobject_cast<QWidget *>(control))
            widget->setEnabled(false);
        else if (auto *act = qobject_cast<QAction *>(control))
            act->setEnabled(false);
        return;
    }
    const QMetaMethod method = target->metaObject()->method(index);
    QPointer<QObject> guardedTarget(target);
    auto invoke = [method, guardedTarget, control] {
        // The call is direct, so the operation has finished before the signal's emission returns.
        // `control` needs no guard here, as it is the object emitting the signal.
        if (guardedTarget)
            method.invoke(guardedTarget.data(), Qt::DirectConnection, Q_ARG(QObject *, control));
    };
    // On a check box that has a preference as well, Qt emits toggled before clicked, so the new
    // value is stored by the time the action runs.
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        connect(button, &QAbstractButton::clicked, target, invoke);
    else if (auto *act = qobject_cast<QAction *>(control))
        connect(act, &QAction::triggered, target, invoke);
    else if (auto *widget = qobject_cast<QWidget *>(control))
        qCWarning(launcherLog, "window description: control \"%s\" cannot send \"%s\"",
                  qPrintable(widget->objectName()), qPrintable(action));
}

// A key with no declared type counts as text, and storeFrom() then writes it as a string.
PreferenceType WindowBinder::typeOf(const QString &key) const {
    return types.value(key, PreferenceType::Text);
}

void WindowBinder::bindPreference(QWidget *control, const QString &key) {
    bound[key].append(control);
    // Shown before the signals are connected, so the first display cannot be taken for an edit.
    showStored(control, key);
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        connect(edit, &QLineEdit::editingFinished, this,
                [this, control, key] { storeFrom(control, key); });
        // textEdited comes from the user's changes and not from setText(), so showing a stored
        // value does not announce an edit.
        connect(edit, &QLineEdit::textEdited, this, [this, key] { emit edited(key); });
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // activated is emitted for the user's choice only, unlike currentIndexChanged, which code
        // sets off too.
        connect(combo, &QComboBox::activated, this,
                [this, control, key] { storeFrom(control, key); });
        // Code fills a pop-up after binding (the resolutions); each change of its items shows
        // the stored choice again instead of whatever item Qt made current.
        const auto reshow = [this, control, key] { showStored(control, key); };
        // The item model is taken once, here: refilling it is followed, but a different model set
        // on the pop-up later would not be.
        QAbstractItemModel *items = combo->model();
        connect(items, &QAbstractItemModel::rowsInserted, this, reshow);
        connect(items, &QAbstractItemModel::rowsRemoved, this, reshow);
        connect(items, &QAbstractItemModel::modelReset, this, reshow);
    } else if (auto *check = qobject_cast<QAbstractButton *>(control)) {
        // An assistive technology toggles a check box without clicking it, so the binder follows
        // `toggled`; it blocks the signal whenever it shows a stored value itself.
        connect(check, &QAbstractButton::toggled, this,
                [this, control, key] { storeFrom(control, key); });
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        // Arrows, wheel, typing and an assistive technology all end in valueChanged; the binder
        // blocks it whenever it shows a stored value itself.
        connect(spin, &QSpinBox::valueChanged, this,
                [this, control, key] { storeFrom(control, key); });
    }
}

void WindowBinder::showStored(QWidget *control, const QString &key) {
    // setChecked() and setValue() would otherwise emit toggled and valueChanged, and storeFrom()
    // would write back what was just read.
    const QSignalBlocker blocker(control);
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        const QString text = prefs.stringForKey(key).value_or(QString());
        // setText() moves the cursor to the end and clears the undo history, so it is skipped when
        // the text is already right.
        if (edit->text() != text)
            edit->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        const int stored = prefs.integerForKey(key);
        const QList<int> values = itemValuesOf(combo);
        // With itemValues "0,2,4" a stored 4 selects item 2, while a stored 3 is not listed and
        // falls back to item 0; the store itself is not changed by that. Without a list the stored
        // number is the item's index.
        const int index = values.isEmpty() ? stored : int(values.indexOf(stored));
        if (index >= 0 && index < combo->count())
            combo->setCurrentIndex(index);
        else if (combo->count() > 0)
            combo->setCurrentIndex(0);
    } else if (auto *check = qobject_cast<QAbstractButton *>(control)) {
        check->setChecked(typeOf(key) == PreferenceType::Boolean ? prefs.boolForKey(key)
                                                                 : prefs.integerForKey(key) != 0);
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        spin->setValue(prefs.integerForKey(key));
    }
}

// The control decides how the value is read, the key's type how it is written. A control of a kind
// not handled here leaves the value invalid, and nothing is stored.
void WindowBinder::storeFrom(QWidget *control, const QString &key) {
    QVariant value;
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        // editingFinished also comes when the field merely loses focus, so unchanged text is not
        // written. An unset key equals an empty field, so leaving it empty does not create the
        // key.
        if (prefs.stringForKey(key).value_or(QString()) == edit->text())
            return;
        value = edit->text();
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        const QList<int> values = itemValuesOf(combo);
        const int index = combo->currentIndex();
        if (index < 0)
            return;
        // The reverse of showStored(): with "0,2,4", item 1 stores 2. An item beyond the list, or
        // any item when there is no list, stores its index.
        value = index < values.size() ? values.at(index) : index;
    } else if (auto *check = qobject_cast<QAbstractButton *>(control)) {
        value = check->isChecked();
        if (typeOf(key) == PreferenceType::Integer)
            value = check->isChecked() ? 1 : 0;
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        value = spin->value();
    }
    if (!value.isValid())
        return;
    if (typeOf(key) == PreferenceType::Integer)
        prefs.setInteger(key, value.toInt());
    else if (typeOf(key) == PreferenceType::Boolean)
        prefs.setBool(key, value.toBool());
    else
        prefs.setString(key, value.toString());
}

void WindowBinder::bindTable(QWidget *table) {
    auto *view = qobject_cast<QTableView *>(table);
    if (!view)
        return;
    const QStringList columns =
        view->property("columns").toString().split(u',', Qt::SkipEmptyParts);
    auto *model = new ListModel(columns, view);
    const QString titles = view->property("columnTitles").toString();
    // Empty pieces are kept here, unlike in the column names, so that "Name,,Size" leaves the
    // second title blank without shifting the third.
    if (!titles.isEmpty())
        model->setColumnTitles(titles.split(u','));
    view->setModel(model);
    // setModel() has just given the view a selection model of its own. Replacing it does not
    // delete it, so it is remembered here and deleted once the list model's selection is in place.
    QItemSelectionModel *viewsOwn = view->selectionModel();
    view->setSelectionModel(model->selection());
    delete viewsOwn;
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    const QString sortKey = view->property("sortKey").toString();
    // -1 when there is no sort key or it is not one of the columns. The model still gets a key
    // that has no column, but header sorting stays off.
    const int column = int(columns.indexOf(sortKey));
    if (!sortKey.isEmpty())
        model->setSortKey(sortKey);
    // The stretched column takes the width the others leave; they fit their contents.
    const int stretch = int(columns.indexOf(view->property("stretchColumn").toString()));
    if (stretch >= 0) {
        // The mode for all columns goes first, since it would overwrite the stretched one. Both
        // need the model set, as the header has no sections before that.
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        view->horizontalHeader()->setSectionResizeMode(stretch, QHeaderView::Stretch);
    }
    if (column >= 0) {
        // The table starts sorted by its sort key; a click on a header sorts by that column
        // (the view asks the model's sort()).
        view->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
        // Enabling sorting sorts at once by the header's current indicator, so the indicator has
        // to be set first.
        view->setSortingEnabled(true);
    }
    // Filed by object name for findOutlet() and listModel(), so table names must differ: a second
    // table of the same name would replace the first one's entry.
    models.insert(view->objectName(), model);
}
