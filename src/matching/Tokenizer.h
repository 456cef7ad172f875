#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The search words on which all matching rests: titles, paths, names and
// addresses are read the same way, so a word in a title meets the same word
// in a project name. Pure functions; they never fail.
namespace daxo::Tokenizer {

// Words that are never tokens: common English, file and window jargon,
// application names and the generic vocabulary of design projects.
const QSet<QString>& stopWords();
// Words dropped from street addresses.
const QSet<QString>& streetSuffixes();

// The raw words, case preserved, in order, duplicates kept.
QStringList splitWords(const QString& text);
// The distinct lower-case tokens, in order of first appearance.
QStringList tokenize(const QString& text);
// The tokens of the address's first line, without street suffixes.
QStringList tokenizeStreet(const QString& text);
// The distinct tokens of a path or file URL: the file name first, then up to
// five enclosing directories from the innermost outwards.
QStringList tokenizePath(const QString& text);

} // namespace daxo::Tokenizer
