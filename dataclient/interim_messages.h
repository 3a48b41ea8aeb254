#pragma once
// Stand-in for the foundation's message port until it lands: records texts and
// answers questions from a queue.

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace kovra {

class InterimMessages {
  public:
    static InterimMessages& Current() {
        static InterimMessages instance;
        return instance;
    }
    void Show(char kind, const std::string& text) { Shown.emplace_back(kind, text); }
    bool Ask(const std::string& text) {
        Asked.push_back(text);
        if (Answers.empty()) return DefaultAnswer;
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    std::vector<std::pair<char, std::string>> Shown;
    std::vector<std::string> Asked;
    std::deque<bool> Answers;
    bool DefaultAnswer = false;
};

}  // namespace kovra
