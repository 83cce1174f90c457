#pragma once

#include <QString>
#include <QStringList>

// Matching typed words against a record's texts, ignoring case and accents: a text matches when
// it holds every word. Texts are folded once (`fold`) and kept; a query is split once (`words`).
namespace WordFilter {

// Lower case with accents and other combining marks dropped ("Éte" -> "ete", "Straße" ->
// "strasse").
QString fold(const QString &text);
// The folded words of a query, blanks of any kind between them; a word that another word holds
// is dropped, since that one already asks for it.
QStringList words(const QString &query);
bool matches(const QString &folded, const QStringList &words);
// Whether every text that `newer` matches also matches `older`, so that narrowing may start from
// what `older` matched.
bool narrows(const QStringList &older, const QStringList &newer);

}  // namespace WordFilter
