// Names in the scripts a user may type, for tests that check every one of them comes back out of
// a PDF: Latin with diacritics, Greek, Cyrillic, Vietnamese stacked marks, Hebrew and Arabic
// (right to left, Arabic joined), Han, Devanagari (conjuncts) and a combining accent that no
// precomposed character stands for in the input.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

inline const std::vector<std::string> SCRIPT_NAMES = {
    "\u0141\u00F3d\u017A",                                                        // Łódź
    "Dvo\u0159\u00E1k",                                                           // Dvořák
    "\u0130stanbul",                                                              // İstanbul
    "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC",                           // Ελληνικά
    "\u041E\u043B\u0435\u0433 \u041F\u0435\u0442\u0440\u0435\u043D\u043A\u043E",  // Олег Петренко
    "Nguy\u1EC5n Th\u1ECB Minh Khai",                                             // Nguyễn Thị Minh Khai
    "\u05E9\u05DC\u05D5\u05DD",                                                   // שלום
    "\u0645\u062D\u0645\u062F",                                                   // محمد
    "\u6771\u4EAC\u90FD",                                                         // 東京都
    "\u0928\u092E\u0938\u094D\u0924\u0947",                                       // नमस्ते
    "Cafe\u0301",                                                                 // Café, e and a combining acute
};

}  // namespace testsupport
