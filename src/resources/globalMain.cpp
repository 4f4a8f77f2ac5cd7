/*
 * Assembles the base address of resource downloads from the stored server root and the product
 * name, at each call, so a changed root counts from the next one.
 */
#include "resources/globalMain.h"

#include "platform/io/AppFolders.h"

#include <algorithm>
#include <cctype>

void globalMain::SetContentServerRoot(std::string root) {
    while (!root.empty() && root.back() == '/') root.pop_back();
    root_ = std::move(root);
}

std::string globalMain::Url() {
    std::string product = tw::AppFolders::productName();
    // std::tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(product.begin(), product.end(), product.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return root_ + "/game/" + product + "/res/zh_window";
}
