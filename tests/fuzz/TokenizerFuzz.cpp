// Any text, as a title, an address and a path: the tokens are distinct,
// never stop words, and each token read alone is itself, so that a word in a
// title meets the same word in a project name. A street is never one word.
#include "FuzzInput.h"

#include "matching/Tokenizer.h"

#include <QSet>

using namespace daxo;

namespace {

void checkTokens(const QStringList& tokens)
{
    fuzz::require(QSet<QString>(tokens.begin(), tokens.end()).size() == tokens.size(), "tokens are distinct");
    for (const QString& token : tokens) {
        fuzz::require(!Tokenizer::stopWords().contains(token), "a stop word is never a token");
        fuzz::require(Tokenizer::tokenize(token) == QStringList{token}, "a token read alone is itself");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    Tokenizer::splitWords(text);
    checkTokens(Tokenizer::tokenize(text));
    checkTokens(Tokenizer::tokenizeStreet(text));
    checkTokens(Tokenizer::tokenizePath(text));
    checkTokens(Tokenizer::tokenizePath(text, text));
    for (const QString& phrase : Tokenizer::streetPhrases(text))
        fuzz::require(Tokenizer::splitWords(phrase).size() >= 2, "a street is named by two words or more");
    return 0;
}
