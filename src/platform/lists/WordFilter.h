// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringList>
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
// Whether every text that `newer` matches also matches `older`, so that narrowing may start from
// what `older` matched.
bool narrows(const QStringList &older, const QStringList &newer);

}  // namespace WordFilter
