#include "source/DialogueBox.h"

namespace game {

DialogueBox::DialogueBox(bool /*talkingRight*/, std::vector<std::string> lines) : dialogueList(std::move(lines)) {}

}  // namespace game
