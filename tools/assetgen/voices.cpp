#include "voices.h"

#include <map>

namespace assetgen {

namespace {

constexpr int kLanguages = 10;

// Every spoken clip, in the ten languages (the columns follow voiceLanguages(): en hi mr gu bn
// ta te kn ml pa). Each says the prompt as a parent would to a child at the stove: short,
// friendly, the familiar "you". The file names stay the game's own, whatever the words.
struct Row {
  const char* clip;
  const char* words[kLanguages];
};

const Row kTable[] = {
    {"Add Red Chilli Powder.mp3",
     {"Add the red chilli powder.", "लाल मिर्च पाउडर डालो।", "लाल तिखट घाल.", "લાલ મરચું પાવડર નાખ.",
      "লাল লঙ্কার গুঁড়ো দাও।", "சிவப்பு மிளகாய்த் தூள் போடு.", "కారం పొడి వెయ్యి.", "ಖಾರದ ಪುಡಿ ಹಾಕು.",
      "മുളകുപൊടി ഇടൂ.", "ਲਾਲ ਮਿਰਚ ਪਾਊਡਰ ਪਾਓ।"}},
    {"Add Some Flavoured Masala.mp3",
     {"Add some tasty masala.", "थोड़ा चटपटा मसाला डालो।", "थोडा चटपटीत मसाला घाल.",
      "થોડો ચટપટો મસાલો નાખ.", "একটু চটপটে মশলা দাও।", "கொஞ்சம் மசாலா போடு.", "కొంచెం మసాలా వెయ్యి.",
      "ಸ್ವಲ್ಪ ಮಸಾಲೆ ಹಾಕು.", "കുറച്ച് മസാല ഇടൂ.", "ਥੋੜ੍ਹਾ ਚਟਪਟਾ ਮਸਾਲਾ ਪਾਓ।"}},
    {"Add Some Flour.mp3",
     {"Add some flour.", "थोड़ा आटा डालो।", "थोडं पीठ घाल.", "થોડો લોટ નાખ.", "একটু ময়দা দাও।",
      "கொஞ்சம் மாவு போடு.", "కొంచెం పిండి వెయ్యి.", "ಸ್ವಲ್ಪ ಹಿಟ್ಟು ಹಾಕು.", "കുറച്ച് മാവ് ഇടൂ.", "ਥੋੜ੍ਹਾ ਆਟਾ ਪਾਓ।"}},
    {"Add Some Ginger Paste.mp3",
     {"Add some ginger paste.", "थोड़ा अदरक का पेस्ट डालो।", "थोडी आल्याची पेस्ट घाल.",
      "થોડી આદુની પેસ્ટ નાખ.", "একটু আদা বাটা দাও।", "கொஞ்சம் இஞ்சி விழுது போடு.", "కొంచెం అల్లం ముద్ద వెయ్యి.",
      "ಸ್ವಲ್ಪ ಶುಂಠಿ ಪೇಸ್ಟ್ ಹಾಕು.", "കുറച്ച് ഇഞ്ചി അരച്ചത് ഇടൂ.", "ਥੋੜ੍ਹਾ ਅਦਰਕ ਦਾ ਪੇਸਟ ਪਾਓ।"}},
    {"Add Some Oil.mp3",
     {"Add some oil.", "थोड़ा तेल डालो।", "थोडं तेल घाल.", "થોડું તેલ નાખ.", "একটু তেল দাও।",
      "கொஞ்சம் எண்ணெய் ஊற்று.", "కొంచెం నూనె పొయ్యి.", "ಸ್ವಲ್ಪ ಎಣ್ಣೆ ಹಾಕು.", "കുറച്ച് എണ്ണ ഒഴിക്കൂ.", "ਥੋੜ੍ਹਾ ਤੇਲ ਪਾਓ।"}},
    {"Add Some Salt.mp3",
     {"Add a little salt.", "थोड़ा नमक डालो।", "थोडं मीठ घाल.", "થોડું મીઠું નાખ.", "একটু নুন দাও।",
      "கொஞ்சம் உப்பு போடு.", "కొంచెం ఉప్పు వెయ్యి.", "ಸ್ವಲ್ಪ ಉಪ್ಪು ಹಾಕು.", "കുറച്ച് ഉപ്പ് ഇടൂ.", "ਥੋੜ੍ਹਾ ਨਮਕ ਪਾਓ।"}},
    {"Add Some Samosa Masala.mp3",
     {"Add some samosa masala.", "थोड़ा समोसा मसाला डालो।", "थोडा समोसा मसाला घाल.",
      "થોડો સમોસા મસાલો નાખ.", "একটু সিঙাড়ার মশলা দাও।", "கொஞ்சம் சமோசா மசாலா போடு.",
      "కొంచెం సమోసా మసాలా వెయ్యి.", "ಸ್ವಲ್ಪ ಸಮೋಸ ಮಸಾಲೆ ಹಾಕು.", "കുറച്ച് സമൂസ മസാല ഇടൂ.", "ਥੋੜ੍ਹਾ ਸਮੋਸਾ ਮਸਾਲਾ ਪਾਓ।"}},
    {"Add Some Sev To Puri.mp3",
     {"Put some sev on the puri.", "पूरी पर थोड़ी सेव डालो।", "पुरीवर थोडी शेव घाल.",
      "પૂરી પર થોડી સેવ નાખ.", "পুরির ওপর একটু সেভ দাও।", "பூரி மேல கொஞ்சம் சேவ் போடு.",
      "పూరీ మీద కొంచెం సేవ్ వెయ్యి.", "ಪೂರಿ ಮೇಲೆ ಸ್ವಲ್ಪ ಸೇವ್ ಹಾಕು.", "പൂരിയുടെ മുകളിൽ കുറച്ച് സേവ് ഇടൂ.",
      "ਪੂਰੀ ਉੱਤੇ ਥੋੜ੍ਹੀ ਸੇਵ ਪਾਓ।"}},
    {"Add Some Spices Masala.mp3",
     {"Add some spices.", "थोड़े मसाले डालो।", "थोडे मसाले घाल.", "થોડા મસાલા નાખ.", "একটু মশলাপাতি দাও।",
      "கொஞ்சம் மசாலாப் பொடி போடு.", "కొంచెం మసాలా పొడి వెయ్యి.", "ಸ್ವಲ್ಪ ಮಸಾಲೆ ಪುಡಿ ಹಾಕು.", "കുറച്ച് മസാലപ്പൊടി ഇടൂ.",
      "ਥੋੜ੍ਹੇ ਮਸਾਲੇ ਪਾਓ।"}},
    {"Add Some Water.mp3",
     {"Add some water.", "थोड़ा पानी डालो।", "थोडं पाणी घाल.", "થોડું પાણી નાખ.", "একটু জল দাও।",
      "கொஞ்சம் தண்ணீர் ஊற்று.", "కొంచెం నీళ్ళు పొయ్యి.", "ಸ್ವಲ್ಪ ನೀರು ಹಾಕು.", "കുറച്ച് വെള്ളം ഒഴിക്കൂ.",
      "ਥੋੜ੍ਹਾ ਪਾਣੀ ਪਾਓ।"}},
    {"Add The Coriander into the bowl.mp3",
     {"Put the coriander in the bowl.", "धनिया कटोरे में डालो।", "कोथिंबीर वाटीत घाल.",
      "કોથમીર વાટકામાં નાખ.", "ধনেপাতা বাটিতে দাও।", "கொத்தமல்லியைக் கிண்ணத்தில் போடு.", "కొత్తిమీర గిన్నెలో వెయ్యి.",
      "ಕೊತ್ತಂಬರಿ ಸೊಪ್ಪನ್ನು ಬಟ್ಟಲಿಗೆ ಹಾಕು.", "മല്ലിയില പാത്രത്തിൽ ഇടൂ.", "ਧਨੀਆ ਕਟੋਰੇ ਵਿੱਚ ਪਾਓ।"}},
    {"Add The Green Chutney.mp3",
     {"Add the green chutney.", "हरी चटनी डालो।", "हिरवी चटणी घाल.", "લીલી ચટણી નાખ.",
      "সবুজ চাটনি দাও।", "பச்சைச் சட்னி போடு.", "పచ్చ చట్నీ వెయ్యి.", "ಹಸಿರು ಚಟ್ನಿ ಹಾಕು.", "പച്ച ചട്ണി ഇടൂ.",
      "ਹਰੀ ਚਟਨੀ ਪਾਓ।"}},
    {"Add The Mashed potato.mp3",
     {"Add the mashed potato.", "मसला हुआ आलू डालो।", "कुस्करलेला बटाटा घाल.", "છૂંદેલું બટાકું નાખ.",
      "আলু মাখা দাও।", "மசித்த உருளைக்கிழங்கைப் போடு.", "మెదిపిన బంగాళదుంప వెయ్యి.", "ಹಿಸುಕಿದ ಆಲೂಗಡ್ಡೆ ಹಾಕು.",
      "ഉടച്ച ഉരുളക്കിഴങ്ങ് ഇടൂ.", "ਫੇਹਿਆ ਹੋਇਆ ਆਲੂ ਪਾਓ।"}},
    {"Add The Onion into the bowl.mp3",
     {"Put the onion in the bowl.", "प्याज कटोरे में डालो।", "कांदा वाटीत घाल.", "ડુંગળી વાટકામાં નાખ.",
      "পেঁয়াজ বাটিতে দাও।", "வெங்காயத்தைக் கிண்ணத்தில் போடு.", "ఉల్లిపాయ గిన్నెలో వెయ్యి.", "ಈರುಳ್ಳಿಯನ್ನು ಬಟ್ಟಲಿಗೆ ಹಾಕು.",
      "ഉള്ളി പാത്രത്തിൽ ഇടൂ.", "ਪਿਆਜ਼ ਕਟੋਰੇ ਵਿੱਚ ਪਾਓ।"}},
    {"Add The Peas.mp3",
     {"Add the peas.", "मटर डालो।", "मटार घाल.", "વટાણા નાખ.", "মটরশুঁটি দাও।", "பட்டாணி போடு.",
      "బఠాణీలు వెయ్యి.", "ಬಟಾಣಿ ಹಾಕು.", "പട്ടാണി ഇടൂ.", "ਮਟਰ ਪਾਓ।"}},
    {"Add The Puffed Rice to Pan.mp3",
     {"Put the puffed rice in the pan.", "मुरमुरे कढ़ाई में डालो।", "कुरमुरे कढईत घाल.", "મમરા કડાઈમાં નાખ.",
      "মুড়ি কড়াইতে দাও।", "பொரியை வாணலியில் போடு.", "మరమరాలు బాణలిలో వెయ్యి.", "ಕಡ್ಲೆಪುರಿಯನ್ನು ಬಾಣಲೆಗೆ ಹಾಕು.",
      "പൊരി ചട്ടിയിൽ ഇടൂ.", "ਮੁਰਮੁਰੇ ਕੜਾਹੀ ਵਿੱਚ ਪਾਓ।"}},
    {"Add The Red Chutney.mp3",
     {"Add the red chutney.", "लाल चटनी डालो।", "लाल चटणी घाल.", "લાલ ચટણી નાખ.", "লাল চাটনি দাও।",
      "சிவப்புச் சட்னி போடு.", "ఎర్ర చట్నీ వెయ్యి.", "ಕೆಂಪು ಚಟ್ನಿ ಹಾಕು.", "ചുവന്ന ചട്ണി ഇടൂ.", "ਲਾਲ ਚਟਨੀ ਪਾਓ।"}},
    {"Add The Sev Into The bowl.mp3",
     {"Put the sev in the bowl.", "सेव कटोरे में डालो।", "शेव वाटीत घाल.", "સેવ વાટકામાં નાખ.",
      "সেভ বাটিতে দাও।", "சேவைக் கிண்ணத்தில் போடு.", "సేవ్ గిన్నెలో వెయ్యి.", "ಸೇವ್ ಅನ್ನು ಬಟ್ಟಲಿಗೆ ಹಾಕು.",
      "സേവ് പാത്രത്തിൽ ഇടൂ.", "ਸੇਵ ਕਟੋਰੇ ਵਿੱਚ ਪਾਓ।"}},
    {"Add The Tomato into the bowl.mp3",
     {"Put the tomato in the bowl.", "टमाटर कटोरे में डालो।", "टोमॅटो वाटीत घाल.", "ટામેટું વાટકામાં નાખ.",
      "টমেটো বাটিতে দাও।", "தக்காளியைக் கிண்ணத்தில் போடு.", "టమాటా గిన్నెలో వెయ్యి.", "ಟೊಮ್ಯಾಟೊವನ್ನು ಬಟ್ಟಲಿಗೆ ಹಾಕು.",
      "തക്കാളി പാത്രത്തിൽ ഇടൂ.", "ਟਮਾਟਰ ਕਟੋਰੇ ਵਿੱਚ ਪਾਓ।"}},
    {"Add the Chilli Into the bowl.mp3",
     {"Put the chilli in the bowl.", "मिर्च कटोरे में डालो।", "मिरची वाटीत घाल.", "મરચું વાટકામાં નાખ.",
      "লঙ্কা বাটিতে দাও।", "மிளகாயைக் கிண்ணத்தில் போடு.", "మిరపకాయ గిన్నెలో వెయ్యి.", "ಮೆಣಸಿನಕಾಯಿಯನ್ನು ಬಟ್ಟಲಿಗೆ ಹಾಕು.",
      "മുളക് പാത്രത്തിൽ ഇടൂ.", "ਮਿਰਚ ਕਟੋਰੇ ਵਿੱਚ ਪਾਓ।"}},
    {"Apply Some Oil.mp3",
     {"Spread a little oil.", "थोड़ा तेल लगाओ।", "थोडं तेल लाव.", "થોડું તેલ લગાડ.", "একটু তেল মাখাও।",
      "கொஞ்சம் எண்ணெய் தடவு.", "కొంచెం నూనె రాయి.", "ಸ್ವಲ್ಪ ಎಣ್ಣೆ ಸವರು.", "കുറച്ച് എണ്ണ പുരട്ടൂ.", "ਥੋੜ੍ਹਾ ਤੇਲ ਲਗਾਓ।"}},
    {"Cut It.mp3",
     {"Cut it.", "इसे काटो।", "हे काप.", "આને કાપ.", "এটা কাটো।", "இதை வெட்டு.", "దీన్ని కోయి.",
      "ಇದನ್ನು ಕತ್ತರಿಸು.", "ഇത് മുറിക്കൂ.", "ਇਸਨੂੰ ਕੱਟੋ।"}},
    {"Cut The Chilli.mp3",
     {"Cut the chilli.", "मिर्च काटो।", "मिरची काप.", "મરચું કાપ.", "লঙ্কা কাটো।", "மிளகாயை நறுக்கு.",
      "మిరపకాయ కోయి.", "ಮೆಣಸಿನಕಾಯಿ ಕತ್ತರಿಸು.", "മുളക് അരിയൂ.", "ਮਿਰਚ ਕੱਟੋ।"}},
    {"Cut The Coriander.mp3",
     {"Cut the coriander.", "धनिया काटो।", "कोथिंबीर चिर.", "કોથમીર સમાર.", "ধনেপাতা কাটো।",
      "கொத்தமல்லியை நறுக்கு.", "కొత్తిమీర తరుగు.", "ಕೊತ್ತಂಬರಿ ಸೊಪ್ಪು ಕತ್ತರಿಸು.", "മല്ലിയില അരിയൂ.", "ਧਨੀਆ ਕੱਟੋ।"}},
    {"Cut The Onion.mp3",
     {"Cut the onion.", "प्याज काटो।", "कांदा काप.", "ડુંગળી સમાર.", "পেঁয়াজ কাটো।", "வெங்காயத்தை நறுக்கு.",
      "ఉల్లిపాయ కోయి.", "ಈರುಳ್ಳಿ ಕತ್ತರಿಸು.", "ഉള്ളി അരിയൂ.", "ਪਿਆਜ਼ ਕੱਟੋ।"}},
    {"Cut The Potato.mp3",
     {"Cut the potato.", "आलू काटो।", "बटाटा काप.", "બટાકું કાપ.", "আলু কাটো।", "உருளைக்கிழங்கை நறுக்கு.",
      "బంగాళదుంప కోయి.", "ಆಲೂಗಡ್ಡೆ ಕತ್ತರಿಸು.", "ഉരുളക്കിഴങ്ങ് അരിയൂ.", "ਆਲੂ ਕੱਟੋ।"}},
    {"Cut The Tomato.mp3",
     {"Cut the tomato.", "टमाटर काटो।", "टोमॅटो काप.", "ટામેટું કાપ.", "টমেটো কাটো।",
      "தக்காளியை நறுக்கு.", "టమాటా కోయి.", "ಟೊಮ್ಯಾಟೊ ಕತ್ತರಿಸು.", "തക്കാളി അരിയൂ.", "ਟਮਾਟਰ ਕੱਟੋ।"}},
    {"Fill The Puri Masala into Puri.mp3",
     {"Fill the puri with masala.", "पूरी में मसाला भरो।", "पुरीत मसाला भर.", "પૂરીમાં મસાલો ભર.",
      "পুরির ভেতরে মশলা ভরো।", "பூரிக்குள் மசாலா நிரப்பு.", "పూరీలో మసాలా నింపు.", "ಪೂರಿಯೊಳಗೆ ಮಸಾಲೆ ತುಂಬು.",
      "പൂരിയിൽ മസാല നിറയ്ക്കൂ.", "ਪੂਰੀ ਵਿੱਚ ਮਸਾਲਾ ਭਰੋ।"}},
    {"Fry The Samosa.mp3",
     {"Fry the samosa.", "समोसा तलो।", "समोसा तळ.", "સમોસા તળ.", "সিঙাড়া ভাজো।", "சமோசாவைப் பொரி.",
      "సమోసా వేయించు.", "ಸಮೋಸ ಕರಿ.", "സമൂസ വറുക്കൂ.", "ਸਮੋਸਾ ਤਲੋ।"}},
    {"Give A small Round Shape Using Shaper.mp3",
     {"Cut small round puris with the cutter.", "साँचे से छोटी गोल पूरी बनाओ।",
      "साच्याने लहान गोल पुरी बनव.", "બીબાથી નાની ગોળ પૂરી બનાવ.", "ছাঁচ দিয়ে ছোট গোল পুরি বানাও।",
      "அச்சால் சின்ன வட்டமாக வெட்டு.", "అచ్చుతో చిన్న గుండ్రంగా కత్తిరించు.", "ಅಚ್ಚಿನಿಂದ ಸಣ್ಣ ದುಂಡಗೆ ಕತ್ತರಿಸು.",
      "അച്ച് കൊണ്ട് ചെറിയ വട്ടത്തിൽ മുറിക്കൂ.", "ਸਾਂਚੇ ਨਾਲ ਛੋਟੀ ਗੋਲ ਪੂਰੀ ਬਣਾਓ।"}},
    {"Make A Chapati.mp3",
     {"Make a chapati.", "एक चपाती बनाओ।", "एक चपाती बनव.", "એક રોટલી બનાવ.", "একটা রুটি বানাও।",
      "ஒரு சப்பாத்தி செய்.", "ఒక చపాతీ చెయ్యి.", "ಒಂದು ಚಪಾತಿ ಮಾಡು.", "ഒരു ചപ്പാത്തി ഉണ്ടാക്കൂ.",
      "ਇੱਕ ਚਪਾਤੀ ਬਣਾਓ।"}},
    {"Mash The Potato.mp3",
     {"Mash the potato.", "आलू मसलो।", "बटाटा कुस्कर.", "બટાકું છૂંદ.", "আলু চটকাও।", "உருளைக்கிழங்கை மசி.",
      "బంగాళదుంప మెదుపు.", "ಆಲೂಗಡ್ಡೆ ಹಿಸುಕು.", "ഉരുളക്കിഴങ്ങ് ഉടയ്ക്കൂ.", "ਆਲੂ ਫੇਹੋ।"}},
    {"Potato In Bowl.mp3",
     {"Put the potato in the pot.", "आलू बर्तन में डालो।", "बटाटा भांड्यात घाल.", "બટાકું તપેલીમાં નાખ.",
      "আলু পাত্রে দাও।", "உருளைக்கிழங்கைப் பாத்திரத்தில் போடு.", "బంగాళదుంప గిన్నెలో వెయ్యి.",
      "ಆಲೂಗಡ್ಡೆಯನ್ನು ಪಾತ್ರೆಗೆ ಹಾಕು.", "ഉരുളക്കിഴങ്ങ് പാത്രത്തിൽ ഇടൂ.", "ਆਲੂ ਭਾਂਡੇ ਵਿੱਚ ਪਾਓ।"}},
    {"Put The Potato Into Plate.mp3",
     {"Put the potato on the plate.", "आलू प्लेट में रखो।", "बटाटा ताटात ठेव.", "બટાકું થાળીમાં મૂક.",
      "আলু থালায় রাখো।", "உருளைக்கிழங்கைத் தட்டில் வை.", "బంగాళదుంప పళ్ళెంలో పెట్టు.", "ಆಲೂಗಡ್ಡೆಯನ್ನು ತಟ್ಟೆಯಲ್ಲಿ ಇಡು.",
      "ഉരുളക്കിഴങ്ങ് പ്ലേറ്റിൽ വയ്ക്കൂ.", "ਆਲੂ ਪਲੇਟ ਵਿੱਚ ਰੱਖੋ।"}},
    {"Put The Puri Into the frying Pan.mp3",
     {"Put the puri in the frying pan.", "पूरी कढ़ाई में डालो।", "पुरी कढईत सोड.", "પૂરી કડાઈમાં નાખ.",
      "পুরি কড়াইতে ছাড়ো।", "பூரியை வாணலியில் போடு.", "పూరీని బాణలిలో వెయ్యి.", "ಪೂರಿಯನ್ನು ಬಾಣಲೆಗೆ ಹಾಕು.",
      "പൂരി ചട്ടിയിൽ ഇടൂ.", "ਪੂਰੀ ਕੜਾਹੀ ਵਿੱਚ ਪਾਓ।"}},
    {"Put The Puri into Plate From Frying Pan.mp3",
     {"Take the puri out of the pan and put it on the plate.", "पूरी कढ़ाई से निकालकर प्लेट में रखो।",
      "पुरी कढईतून काढून ताटात ठेव.", "પૂરી કડાઈમાંથી કાઢીને થાળીમાં મૂક.", "পুরি কড়াই থেকে তুলে থালায় রাখো।",
      "பூரியை வாணலியிலிருந்து எடுத்துத் தட்டில் வை.", "పూరీని బాణలిలోంచి తీసి పళ్ళెంలో పెట్టు.",
      "ಪೂರಿಯನ್ನು ಬಾಣಲೆಯಿಂದ ತೆಗೆದು ತಟ್ಟೆಯಲ್ಲಿ ಇಡು.", "പൂരി ചട്ടിയിൽ നിന്ന് എടുത്ത് പ്ലേറ്റിൽ വയ്ക്കൂ.",
      "ਪੂਰੀ ਕੜਾਹੀ ਵਿੱਚੋਂ ਕੱਢ ਕੇ ਪਲੇਟ ਵਿੱਚ ਰੱਖੋ।"}},
    {"Remove The Potato Skin.mp3",
     {"Peel the potato.", "आलू का छिलका उतारो।", "बटाट्याची साल काढ.", "બટાકાની છાલ ઉતાર.",
      "আলুর খোসা ছাড়াও।", "உருளைக்கிழங்கின் தோலை உரி.", "బంగాళదుంప తొక్క తీయి.", "ಆಲೂಗಡ್ಡೆಯ ಸಿಪ್ಪೆ ತೆಗೆ.",
      "ഉരുളക്കിഴങ്ങിന്റെ തൊലി കളയൂ.", "ਆਲੂ ਦਾ ਛਿਲਕਾ ਉਤਾਰੋ।"}},
    {"Roll The Chapati.mp3",
     {"Roll out the chapati.", "चपाती बेलो।", "चपाती लाट.", "રોટલી વણ.", "রুটি বেলো।",
      "சப்பாத்தியைத் தேய்.", "చపాతీ వత్తు.", "ಚಪಾತಿ ಲಟ್ಟಿಸು.", "ചപ്പാത്തി പരത്തൂ.", "ਚਪਾਤੀ ਵੇਲੋ।"}},
    {"Stir It properly.mp3",
     {"Stir it well.", "अच्छे से हिलाओ।", "नीट ढवळ.", "બરાબર હલાવ.", "ভালো করে নাড়ো।", "நன்றாகக் கிளறு.",
      "బాగా కలుపు.", "ಚೆನ್ನಾಗಿ ಕಲಕು.", "നന്നായി ഇളക്കൂ.", "ਚੰਗੀ ਤਰ੍ਹਾਂ ਹਿਲਾਓ।"}},
    {"Switch On The Gas.mp3",
     {"Switch on the gas.", "गैस चालू करो।", "गॅस चालू कर.", "ગેસ ચાલુ કર.", "গ্যাস জ্বালাও।",
      "அடுப்பைப் பற்றவை.", "గ్యాస్ వెలిగించు.", "ಗ್ಯಾಸ್ ಹಚ್ಚು.", "ഗ്യാസ് കത്തിക്കൂ.", "ਗੈਸ ਚਾਲੂ ਕਰੋ।"}},
    {"Take The Puri To Green Chutney.mp3",
     {"Dip the puri in the green chutney.", "पूरी को हरी चटनी में डुबाओ।", "पुरी हिरव्या चटणीत बुडव.",
      "પૂરી લીલી ચટણીમાં બોળ.", "পুরিটা সবুজ চাটনিতে ডোবাও।", "பூரியைப் பச்சைச் சட்னியில் தொட்டு எடு.",
      "పూరీని పచ్చ చట్నీలో ముంచు.", "ಪೂರಿಯನ್ನು ಹಸಿರು ಚಟ್ನಿಯಲ್ಲಿ ಅದ್ದು.", "പൂരി പച്ച ചട്ണിയിൽ മുക്കൂ.",
      "ਪੂਰੀ ਹਰੀ ਚਟਨੀ ਵਿੱਚ ਡੁਬੋਓ।"}},
    {"Take The Puri To Red Chutney.mp3",
     {"Dip the puri in the red chutney.", "पूरी को लाल चटनी में डुबाओ।", "पुरी लाल चटणीत बुडव.",
      "પૂરી લાલ ચટણીમાં બોળ.", "পুরিটা লাল চাটনিতে ডোবাও।", "பூரியைச் சிவப்புச் சட்னியில் தொட்டு எடு.",
      "పూరీని ఎర్ర చట్నీలో ముంచు.", "ಪೂರಿಯನ್ನು ಕೆಂಪು ಚಟ್ನಿಯಲ್ಲಿ ಅದ್ದು.", "പൂരി ചുവന്ന ചട്ണിയിൽ മുക്കൂ.",
      "ਪੂਰੀ ਲਾਲ ਚਟਨੀ ਵਿੱਚ ਡੁਬੋਓ।"}},
    {"Tap On the Delicious Food For to eat.mp3",
     {"Tap the yummy food to eat it!", "स्वादिष्ट खाने को छूकर खाओ!", "चविष्ट खाऊला टॅप करून खा!",
      "સ્વાદિષ્ટ વાનગીને અડીને ખાઓ!", "মজার খাবারে টোকা দিয়ে খাও!", "சுவையான உணவைத் தொட்டுச் சாப்பிடு!",
      "రుచికరమైన తిండిని తాకి తిను!", "ರುಚಿಯಾದ ತಿಂಡಿಯನ್ನು ಮುಟ್ಟಿ ತಿನ್ನು!", "രുചിയുള്ള ഭക്ഷണം തൊട്ട് കഴിക്കൂ!",
      "ਸੁਆਦੀ ਖਾਣੇ ਨੂੰ ਛੂਹ ਕੇ ਖਾਓ!"}},
    {"chickpea into Bowl.mp3",
     {"Now put the chickpeas in the pot.", "अब छोले बर्तन में डालो।", "आता छोले भांड्यात घाल.",
      "હવે ચણા તપેલીમાં નાખ.", "এবার ছোলা পাত্রে দাও।", "இப்போ கொண்டைக்கடலையைப் பாத்திரத்தில் போடு.",
      "ఇప్పుడు శనగలు గిన్నెలో వెయ్యి.", "ಈಗ ಕಡಲೆಯನ್ನು ಪಾತ್ರೆಗೆ ಹಾಕು.", "ഇനി കടല പാത്രത്തിൽ ഇടൂ.",
      "ਹੁਣ ਛੋਲੇ ਭਾਂਡੇ ਵਿੱਚ ਪਾਓ।"}},
    {"place The chickpea into Bowl.mp3",
     {"Put the chickpeas in the bowl.", "छोले कटोरे में रखो।", "छोले वाटीत ठेव.", "ચણા વાટકામાં મૂક.",
      "ছোলা বাটিতে রাখো।", "கொண்டைக்கடலையைக் கிண்ணத்தில் வை.", "శనగలు గిన్నెలో పెట్టు.", "ಕಡಲೆಯನ್ನು ಬಟ್ಟಲಿನಲ್ಲಿ ಇಡು.",
      "കടല പാത്രത്തിൽ വയ്ക്കൂ.", "ਛੋਲੇ ਕਟੋਰੇ ਵਿੱਚ ਰੱਖੋ।"}},
    {"Appreciation2.mp3",
     {"Well done!", "शाबाश!", "शाब्बास!", "શાબાશ!", "সাবাশ!", "சபாஷ்!", "శభాష్!", "ಶಭಾಷ್!", "കൊള്ളാം!",
      "ਸ਼ਾਬਾਸ਼!"}},
    {"Appreciation3.mp3",
     {"Yummy!", "वाह, स्वादिष्ट!", "वा, चविष्ट!", "વાહ, સ્વાદિષ્ટ!", "আহা, কী মজা!",
      "ஆஹா, சுவையா இருக்கு!", "ఆహా, రుచిగా ఉంది!", "ಆಹಾ, ರುಚಿಯಾಗಿದೆ!", "ആഹാ, നല്ല രുചി!", "ਵਾਹ, ਸੁਆਦੀ!"}},
    {"Appreciation4.mp3",
     {"Great job!", "बहुत बढ़िया!", "खूप छान!", "ખૂબ સરસ!", "দারুণ হয়েছে!", "அருமையா செஞ்சே!",
      "చాలా బాగా చేశావు!", "ತುಂಬಾ ಚೆನ್ನಾಗಿ ಮಾಡಿದೆ!", "നന്നായി ചെയ്തു!", "ਬਹੁਤ ਵਧੀਆ!"}},
    {"Appreciation5.mp3",
     {"Awesome!", "जबरदस्त!", "जबरदस्त!", "જબરદસ્ત!", "অসাধারণ!", "அட்டகாசம்!", "అదుర్స్!", "ಅದ್ಭುತ!",
      "ഗംഭീരം!", "ਜ਼ਬਰਦਸਤ!"}},
    {"Appreciation6.mp3",
     {"Super!", "सुपर!", "सुपर!", "સુપર!", "সুপার!", "சூப்பர்!", "సూపర్!", "ಸೂಪರ್!", "സൂപ്പർ!", "ਸੁਪਰ!"}},
    {"Appreciation7.mp3",
     {"Excellent!", "उत्तम!", "उत्तम!", "ઉત્તમ!", "চমৎকার!", "மிகச் சிறப்பு!", "చక్కగా ఉంది!", "ಉತ್ತಮ!",
      "ഉജ്ജ്വലം!", "ਬਹੁਤ ਖੂਬ!"}},
    {"Appreciation8.mp3",
     {"Wonderful!", "अद्भुत!", "अप्रतिम!", "અદ્ભુત!", "অপূর্ব!", "அற்புதம்!", "అద్భుతం!", "ಅದ್ಭುತವಾಗಿದೆ!",
      "അതിമനോഹരം!", "ਕਮਾਲ!"}},
    {"Appreciation9.mp3",
     {"Fantastic!", "कमाल कर दिया!", "कमाल केलीस!", "કમાલ કરી!", "দুর্দান্ত!", "பிரமாதம்!", "అదిరిపోయింది!",
      "ಸೊಗಸಾಗಿದೆ!", "കിടിലൻ!", "ਕਮਾਲ ਕਰ ਦਿੱਤਾ!"}},
    {"Appreciation10.mp3",
     {"Very good!", "बहुत अच्छे!", "खूप छान केलंस!", "બહુ સારું!", "খুব ভালো!", "ரொம்ப நல்லா இருக்கு!",
      "చాలా బాగుంది!", "ತುಂಬಾ ಚೆನ್ನಾಗಿದೆ!", "വളരെ നല്ലത്!", "ਬਹੁਤ ਚੰਗੇ!"}},
    {"Appreciation11.mp3",
     {"Perfect!", "एकदम सही!", "अगदी बरोबर!", "એકદમ બરાબર!", "একদম ঠিক!", "சரியாச் செஞ்சே!",
      "సరిగ్గా చేశావు!", "ಸರಿಯಾಗಿ ಮಾಡಿದೆ!", "കൃത്യം!", "ਬਿਲਕੁਲ ਠੀਕ!"}},
    {"Appreciation12.mp3",
     {"Amazing!", "वाह, क्या बात है!", "व्वा, मस्त!", "વાહ, શું વાત છે!", "বাহ, কী দারুণ!",
      "ஆஹா, அசத்திட்டே!", "వావ్, భలే!", "ವಾವ್, ಭಲೇ!", "ഹായ്, അടിപൊളി!", "ਵਾਹ, ਕਿਆ ਬਾਤ ਹੈ!"}},
    {"Appreciation13.mp3",
     {"Delicious!", "बहुत स्वादिष्ट!", "खूप चविष्ट!", "બહુ સ્વાદિષ્ટ!", "খুব সুস্বাদু!", "ரொம்ப சுவையா இருக்கு!",
      "చాలా రుచిగా ఉంది!", "ತುಂಬಾ ರುಚಿಯಾಗಿದೆ!", "നല്ല സ്വാദ്!", "ਬਹੁਤ ਸੁਆਦੀ!"}},
    {"Appreciation14.mp3",
     {"Good work!", "अच्छा काम!", "छान काम!", "સરસ કામ!", "ভালো কাজ!", "நல்ல வேலை!", "మంచి పని!",
      "ಒಳ್ಳೆಯ ಕೆಲಸ!", "നല്ല ജോലി!", "ਵਧੀਆ ਕੰਮ!"}},
};

// Festival's voices take words only: the nukta (a dot under a letter) trips its Indian
// dictionaries, which then leave the whole word out, and the danda is a full stop to them.
std::string forFestival(std::string text) {
  const std::pair<std::string, std::string> swaps[] = {
      {"\u093c", ""}, {"\u0964", "."}, {"\"", ""}, {"\\", ""}};
  for (const auto& [from, to] : swaps) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
      text.replace(at, from.size(), to);
      at += to.size();
    }
  }
  return text;
}

Command lameVoice(const std::string& wav, const std::string& mp3) {
  return {"lame", "--quiet", "-m", "m", "-b", "64", wav, mp3};
}

}  // namespace

const std::vector<VoiceLanguage>& voiceLanguages() {
  // The best voice Debian has for each language. Festival's are recordings of a real speaker cut
  // into pieces (HTS for English, diphones for Hindi, Marathi and Telugu); espeak-ng's are
  // formant synthesis, robotic but clear, and the only voice Debian has for the other six. The
  // Festival speakers of the Indian voices are men: lifted a little, they sound lighter. Every
  // voice speaks a little slower than its own default, for a small child.
  static const std::vector<VoiceLanguage> languages = {
      {"en", "English", Synth::Festival, "voice_cmu_us_slt_arctic_hts", 0.88, 150},
      {"hi", "Hindi", Synth::Festival, "voice_hindi_NSK_diphone", 1.0, 250},
      {"mr", "Marathi", Synth::Festival, "voice_marathi_NSK_diphone", 1.0, 250},
      {"gu", "Gujarati", Synth::Espeak, "gu+f3", 1.0, 0},
      {"bn", "Bengali", Synth::Espeak, "bn+f3", 1.0, 0},
      {"ta", "Tamil", Synth::Espeak, "ta+f3", 1.0, 0},
      {"te", "Telugu", Synth::Festival, "voice_telugu_NSK_diphone", 1.0, 250},
      {"kn", "Kannada", Synth::Espeak, "kn+f3", 1.0, 0},
      {"ml", "Malayalam", Synth::Espeak, "ml+f3", 1.0, 0},
      {"pa", "Punjabi", Synth::Espeak, "pa+f3", 1.0, 0},
  };
  return languages;
}

const VoiceLanguage* findVoiceLanguage(const std::string& code) {
  for (const VoiceLanguage& l : voiceLanguages())
    if (l.code == code) return &l;
  return nullptr;
}

std::vector<std::string> spokenClips() {
  std::vector<std::string> clips;
  for (const Row& r : kTable) clips.push_back(r.clip);
  return clips;
}

std::string spokenWords(const std::string& clip, const std::string& code) {
  const auto& langs = voiceLanguages();
  for (size_t i = 0; i < langs.size() && i < kLanguages; ++i) {
    if (langs[i].code != code) continue;
    for (const Row& r : kTable)
      if (clip == r.clip) return r.words[i] ? r.words[i] : "";
  }
  return "";
}

bool isSpoken(const Entry& entry) {
  return entry.kind == Kind::Sound && (entry.shape == "voice" || entry.shape == "praise");
}

std::vector<std::string> programsFor(const VoiceLanguage& lang) {
  return {lang.synth == Synth::Festival ? "festival" : "espeak-ng", "sox", "lame"};
}

Command festivalCommand(const VoiceLanguage& lang,
                        const std::vector<std::pair<std::string, std::string>>& clips) {
  Command c = {"festival", "--batch", "(" + lang.voice + ")"};
  // The Indian diphone voices name no intonation method of their own.
  if (lang.code != "en") c.push_back("(Parameter.set 'Int_Method 'Intonation_Simple)");
  for (const auto& [words, wav] : clips) {
    c.push_back("(utt.save.wave (utt.synth (Utterance Text \"" + forFestival(words) + "\")) \"" +
                wav + "\" 'riff)");
  }
  return c;
}

bool voiceCommands(const Entry& entry, const VoiceLanguage& lang, const std::string& tmpStem,
                   const std::string& outPath, std::vector<Command>* out, std::string* error) {
  const std::string words = spokenWords(entry.name, lang.code);
  if (words.empty()) {
    *error = "the voice table has no " + lang.name + " words for " + entry.name;
    return false;
  }
  const bool praise = entry.shape == "praise";
  const std::string raw = tmpStem + "-raw.wav";
  const std::string said = tmpStem + "-said.wav";
  const std::string wav = tmpStem + ".wav";
  out->clear();
  if (lang.synth == Synth::Festival) {
    out->push_back(festivalCommand(lang, {{words, raw}}));
  } else {
    // Praise is livelier: a little quicker and higher than a prompt.
    out->push_back({"espeak-ng", "-v", lang.voice, "-s", praise ? "145" : "128", "-p",
                    praise ? "78" : "62", "-w", raw, words});
  }
  // Levelled to the same loudness, resampled to the mixer's rate, with a breath of silence
  // either side so that the first syllable is not clipped by the player.
  Command level = {"sox", "-R", raw, "-r", "44100", "-c", "1", "-b", "16", said};
  if (lang.tempo != 1) {
    for (const char* w : {"tempo", "-s"}) level.push_back(w);
    level.push_back(std::to_string(lang.tempo));
  }
  const int cents = lang.pitchCents + (praise && lang.synth == Synth::Festival ? 150 : 0);
  if (cents != 0) {
    level.push_back("pitch");
    level.push_back(std::to_string(cents));
  }
  for (const char* w : {"norm", "-2", "pad", "0.05", "0.12"}) level.push_back(w);
  out->push_back(level);
  if (praise) {
    // Then a little chime.
    const std::string chime = tmpStem + "-chime.wav";
    Command synth = {"sox", "-R", "-n", "-r", "44100", "-c", "1", "-b", "16", chime};
    for (const char* w :
         {"synth", "0.1",   "pluck", "E6",   "fade", "0",   "0.1",  "0.02", ":",     "synth",
          "0.1",   "pluck", "G6",    "fade", "0",    "0.1", "0.02", ":",    "synth", "0.4",
          "pluck", "C7",    "fade",  "0",    "0.4",  "0.3", "gain", "-8"})
      synth.push_back(w);
    out->push_back(synth);
    out->push_back({"sox", "-R", said, chime, wav});
    out->push_back(lameVoice(wav, outPath));
  } else {
    out->push_back(lameVoice(said, outPath));
  }
  return true;
}

}  // namespace assetgen
