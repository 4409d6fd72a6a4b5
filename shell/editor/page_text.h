// The page's document text, brought over in slices: a script's answer does not carry a text of
// several megabytes (it arrives as nothing), and a screenshot document is that large.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWebEnginePage;

namespace nestrel {

// Completes with the text, or none when the page has no editor yet or cannot write its document.
void readDocumentText(QWebEnginePage* page, std::function<void(std::optional<QString>)> then);

}  // namespace nestrel
