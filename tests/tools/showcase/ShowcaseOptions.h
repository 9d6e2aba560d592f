#pragma once

#include "ShowcaseCatalogue.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace showcase {

// The command line of the showcase.
//
//   --device NAME      plug this product (repeatable; a type number or a product name, any case)
//   --all              one of every product that has a simulator
//   --list             list every product with its type, family, page class and simulator
//   --upgrade NAME     plug this product and open its upgrade view with the loopback manifest
//   --screenshots DIR  photograph each chosen product's page as DIR/<product>-<language>.png, exit
//   --language CODE    the language of the run (en, de, ru; default en)
struct Options {
    bool list = false;
    std::vector<const Product*> devices; // simulated products to plug, each once, in order
    const Product* upgrade = nullptr;
    QString screenshotFolder;
    QString language = QStringLiteral("en");
    unsigned languageType = 3;
    // Lines to show before starting: products skipped for want of a simulator.
    QStringList notes;
    // Non-empty: the command line is wrong (exit code 2).
    QString error;
};

Options parseArguments(const QStringList& arguments);

} // namespace showcase
