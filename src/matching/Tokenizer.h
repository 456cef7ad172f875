#pragma once

#include "matching/WordSet.h"

#include <QString>
#include <QStringList>

// The search words on which all matching rests: titles, paths, names and
// addresses are read the same way, so a word in a title meets the same word
// in a project name. Pure functions; they never fail.
namespace daxo::Tokenizer {

// Words that are never tokens: common English, file and window jargon,
// application names and the generic vocabulary of design projects.
const WordSet& stopWords();
// Words dropped from street addresses: street types ("Lane", "Close"), unit
// designations ("Flat", "Suite"), compass points and the country.
const WordSet& streetSuffixes();
// The street types alone: the word that ends a street's name.
const WordSet& streetTypes();
// The 5,000 most frequent words of everyday English: alone, such a word says
// nothing about a project.
const WordSet& commonWords();

// The raw words, case preserved, in order, duplicates kept.
QStringList splitWords(const QString& text);
// The lower-cased words, in order, duplicates kept: what phrases are made of.
QStringList lowercaseWords(QStringView text);
// The same, appended to words.
void appendLowercaseWords(QStringView text, QStringList& words);
// The distinct tokens among lower-cased words, in order of first appearance.
QStringList tokensAmong(const QStringList& lowercaseWords);
// The distinct lower-case tokens, in order of first appearance.
QStringList tokenize(const QString& text);
// The tokens of the address's street, without street suffixes.
QStringList tokenizeStreet(const QString& text);
// The written forms that name the address's street: its name with its type
// ("Elm Row"), the house number with the name ("14 Elm") and all of it ("14
// Elm Row"). None for a name alone ("Northgate"): one word of an address says
// too little.
QStringList streetPhrases(const QString& address);
// The distinct tokens of a path or file URL: the file name first, then up to
// five enclosing directories from the innermost outwards. The user's home
// directory (homeDirectory, and /home/<name> whatever it is) gives none.
QStringList tokenizePath(const QString& text, const QString& homeDirectory = {});

} // namespace daxo::Tokenizer
