// The words of the plan. Every text here is printable ASCII or the em dash, so that the PDF
// writer's standard fonts and any terminal can show it; plan_test.cpp holds us to that.
#include "plan/plan.h"

namespace plan {

const std::array<Kind, 7> KINDS{{
    {"ransomware", "Ransomware or file encryption"},
    {"bec", "Business email compromise / account takeover"},
    {"malware", "Malware on an endpoint"},
    {"databreach", "Data exposure or theft"},
    {"insider", "Insider or departing-employee incident"},
    {"ddos", "Denial of service / site down under attack"},
    {"generic", "General security incident"},
}};

const std::array<Phase, 5> CORE{{
    {"Detect",
     {
         "Write down when the first report came in, who or what raised it and exactly what was seen. "
         "This is the first entry of the timeline.",
         "Write down in one sentence what you think is happening. When that belief changes later, "
         "you can see when and why.",
         "Declare an incident formally and tell at least one colleague. Nobody handles this alone.",
         "Keep one incident log and only ever add to it: each entry gives the time, the action and "
         "the person who took it.",
     }},
    {"Contain",
     {
         "Capture evidence first, because containment destroys it: memory and disk images where you "
         "can, otherwise at least photographs of the screens and exports of the logs.",
         "Take the affected machines off the network, but do NOT shut them down: what lives only in "
         "memory (keys, running processes, open connections) is lost at power-off.",
         "End live sessions and revoke tokens as well as changing passwords. A new password does not "
         "throw out someone who is already signed in.",
         "Shut off the account or route the intruder is using, then look for the same kind of access "
         "elsewhere.",
     }},
    {"Eradicate",
     {
         "Find out how the intruder got in before you rebuild anything.",
         "Reinstall compromised machines from trusted images instead of cleaning them. Leftover "
         "traces can never be ruled out.",
         "Replace every credential within reach of the affected account or machine, including "
         "service accounts, API keys and secrets saved in its browser.",
         "Hunt for footholds left behind: scheduled tasks, services, autostart entries, mailbox "
         "rules, OAuth grants, SSH keys and newly created local accounts.",
     }},
    {"Recover",
     {
         "Restore from backups older than the first sign of compromise, not simply from the latest "
         "one.",
         "Check restored systems for signs of compromise before you reconnect them.",
         "Keep restored systems under closer watch for at least two weeks.",
         "Give the all-clear only once the incident has really ended.",
     }},
    {"Review",
     {
         "Hold the post-incident review no later than two weeks after the incident.",
         "Run the review without blame, so that whoever was tricked is still willing to report next "
         "time.",
         "Agree on five actions or fewer, each with one person responsible and a deadline.",
         "Update this plan from what you learned, and note where it did not match what happened.",
     }},
}};

const std::vector<KindSteps> SPECIFIC{
    {"ransomware",
     "Contain",
     {
         "Cut infected machines off from every network straight away, wireless too, before the "
         "encryption spreads to file shares.",
         "Check that the backups can still be reached and are NOT encrypted. Attackers go for the "
         "backups first.",
         "Never pay in haste. Decide on any payment only with the insurer, legal counsel and the "
         "board: paying funds the attackers, sanctions may apply, and about one payer in three "
         "gets nothing usable back.",
     }},
    {"ransomware",
     "Eradicate",
     {
         "Identify the ransomware family and look for a free decryption tool from the \"No More "
         "Ransom\" project.",
         "Treat this as a data breach as well: data is usually copied out before it is encrypted, "
         "so the deadline for notification is already running.",
     }},
    {"bec",
     "Contain",
     {
         "End every signed-in session of the account before you change its password. In the "
         "opposite order, the attacker stays logged in.",
         "Check the mailbox for rules that hide or redirect messages.",
         "Remove any OAuth grants, app passwords and MFA methods the attacker added. A password "
         "change alone leaves them working.",
         "If bank details for a payment were changed, ring the bank at once. Confirm with the other "
         "party on a number you already had on file \xE2\x80\x94 never one from the message.",
     }},
    {"bec",
     "Review",
     {
         "Ask whether an email on its own is enough to change where money is sent. If it is, that "
         "gap in the process is the main lesson.",
     }},
    {"malware",
     "Contain",
     {
         "Disconnect the infected device from the network without shutting it down, and take a "
         "memory capture if your tools allow it.",
         "Find out whether anyone else received the same malicious file.",
     }},
    {"databreach",
     "Detect",
     {
         "Work out what kind of data was exposed, whose it is and how much. These decide whether you "
         "must notify anyone.",
     }},
    {"databreach",
     "Recover",
     {
         "Under GDPR you have 72 hours to report to the supervisory authority, counted from when you "
         "first became aware \xE2\x80\x94 not from the end of the investigation.",
         "Where people face a high risk, tell them directly, in clear and simple words.",
     }},
    {"insider",
     "Contain",
     {
         "Before the account is switched off, save a record of its group memberships, file "
         "permissions and mailbox. They vanish with the account.",
         "Keep, do not delete, anything that might matter in a later employment or court case.",
         "Talk to HR and legal first. Nobody is confronted before that.",
     }},
    {"ddos",
     "Detect",
     {
         "Rule out a rush of real visitors or a bad release before you treat this as an attack.",
     }},
    {"ddos",
     "Contain",
     {
         "Ask the hosting provider or CDN to filter the traffic upstream, where there is more "
         "capacity than at your server.",
         "Apply rate limits and visitor challenges first; add capacity only after that.",
     }},
};

const std::array<ContactRow, 10> CONTACTS{{
    {"Incident lead", "contact"},
    {"Reachable on", "phone"},
    {"IT / security inbox", "email"},
    {"Insurer / cyber policy", "insurer"},
    {"Legal", "legal"},
    {"Data protection authority", "dpa"},
    {"Upstream provider", "provider"},
    {"Police / cyber-crime report line", "police"},
    {"Bank fraud line", "bank"},
    {"IT provider", "itprovider"},
}};

namespace {

// Rows that read the same in several kinds.
constexpr NoticeRow INSURER{"Insurer's incident line",
                            "at once: policies usually require prompt notice, and many arrange the responders",
                            "insurer"};
constexpr NoticeRow IT_PROVIDER{"IT provider", "at once, to help cut off what is affected and keep the evidence",
                                "itprovider"};
// GDPR Art. 33(1): without undue delay and, where feasible, within 72 hours of becoming aware,
// unless the breach is unlikely to result in a risk; Art. 33(4) allows the details in phases.
constexpr NoticeRow DPA_IF_PERSONAL{"Data protection authority",
                                    "if personal data was reached: without undue delay and within 72 hours of "
                                    "becoming aware, unless it is unlikely to put anyone at risk; details may "
                                    "follow in stages",
                                    "dpa"};

}  // namespace

const std::vector<KindNotices> NOTIFY{
    {"ransomware",
     {
         INSURER,
         IT_PROVIDER,
         {"Police / national cyber-crime reporting",
          "the same day: ransomware is a crime, and a report can bring help and warn others", "police"},
         // Personal data encrypted without a usable backup, or copied out, is a personal data
         // breach (EDPB Guidelines 01/2021, the ransomware cases).
         {"Data protection authority",
          "if personal data was encrypted or copied: without undue delay and within 72 hours of becoming aware, "
          "unless it is unlikely to put anyone at risk; details may follow in stages",
          "dpa"},
     }},
    {"bec",
     {
         // FBI / IC3: a recall has the best chance within the first day or two.
         {"Bank fraud line",
          "immediately if money was sent: ask the bank to recall or freeze the payment; every hour lowers the "
          "chance",
          "bank"},
         INSURER,
         {"Police / national fraud reporting", "the same day: report the fraud and keep the reference number",
          "police"},
         DPA_IF_PERSONAL,
     }},
    {"malware",
     {
         IT_PROVIDER,
         INSURER,
         DPA_IF_PERSONAL,
     }},
    {"databreach",
     {
         INSURER,
         {"Police / national cyber-crime reporting", "the same day if data was stolen or someone demands money",
          "police"},
         {"Data protection authority",
          "without undue delay and within 72 hours of becoming aware, unless the breach is unlikely to put "
          "anyone at risk; details may follow in stages",
          "dpa"},
         // GDPR Art. 34(1): high risk to people means telling them without undue delay.
         {"The people whose data it is",
          "without undue delay if the risk to them is high, through your incident lead: say what happened and "
          "what they can do",
          "contact"},
     }},
    {"insider",
     {
         {"HR and legal adviser", "first, before anyone else is told and before the person is approached", "legal"},
         INSURER,
         DPA_IF_PERSONAL,
         {"Police / national cyber-crime reporting", "if data was stolen or systems damaged, once HR and legal agree",
          "police"},
     }},
    {"ddos",
     {
         {"Upstream or hosting provider", "at once: they can filter the traffic before it reaches you", "provider"},
         INSURER,
         {"Police / national cyber-crime reporting",
          "the same day if someone demands money to stop the attack; do not pay", "police"},
     }},
    {"generic",
     {
         INSURER,
         IT_PROVIDER,
         {"Police / national cyber-crime reporting", "the same day if it is a crime (fraud, extortion, break-in)",
          "police"},
         DPA_IF_PERSONAL,
     }},
};

const std::array<std::string_view, 5> DECISIONS{{
    "Who can declare an incident? (anyone should be able to)",
    "Who decides to take a production system offline?",
    "Who speaks to customers, and who speaks to the press?",
    "Who authorises spending during an incident, and up to what limit?",
    "At what point is law enforcement involved?",
}};

const std::string_view NOTE =
    "Reviewed at least once a year and after every real incident. A plan that still names someone "
    "who left is worse than no plan, because it is trusted.";

}  // namespace plan
