// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <string_view>

// Matching typed words against a record's texts, ignoring case and accents: a text matches when
// it holds every word. Texts are folded once (`fold`) and kept; a query is split once (`words`).
namespace WordFilter {

// Lower case with accents and other combining marks dropped ("Éte" -> "ete", "Straße" ->
// "strasse").
QString fold(const QString &text);
// The folded words of a query, blanks of any kind between them; a word that another word holds
// is dropped, since that one already asks for it.
QStringList words(const QString &query);
// On UTF-8 text and words, where a match of bytes is a match of whole characters.
bool matches(std::string_view folded, const QByteArrayList &words);
// Which bytes a text holds, as a set of 64 classes: each lower-case letter and digit a class of
// its own, every other byte one of the remaining 28. A text can hold a word only when its
// classes include the word's, which rules out most texts at the cost of one comparison.
quint64 byteClasses(std::string_view text);
// Whether holding the word's classes is holding the word: a word of one letter or digit.
bool classesSuffice(std::string_view word);
// Whether every text that `newer` matches also matches `older`, so that narrowing may start from
// what `older` matched.
bool narrows(const QStringList &older, const QStringList &newer);

}  // namespace WordFilter
