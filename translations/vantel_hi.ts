<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hi_IN">
<context>
    <name>AlertPopup</name>
    <message>
        <source>Alert!</source>
        <translation>ध्यान दें!</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ठीक है</translation>
    </message>
</context>
<context>
    <name>DataDirLock</name>
    <message>
        <source>Vantel is already running on the data directory %1 (process %2).</source>
        <translation>Vantel डेटा फ़ोल्डर %1 पर पहले से चल रहा है (प्रोसेस %2)।</translation>
    </message>
    <message>
        <source>Vantel cannot use the data directory %2: a folder stands where its lock file %1 should be. Remove or rename that folder and start Vantel again.</source>
        <translation>Vantel डेटा फ़ोल्डर %2 का उपयोग नहीं कर सकता: जहाँ उसकी लॉक फ़ाइल %1 होनी चाहिए, वहाँ एक फ़ोल्डर है। उस फ़ोल्डर को हटाएँ या उसका नाम बदलें, फिर Vantel दोबारा शुरू करें।</translation>
    </message>
    <message>
        <source>Vantel cannot read its lock file %1, so it cannot tell whether another Vantel is using the data directory %2. If no Vantel is running, delete that file and start Vantel again.</source>
        <translation>Vantel अपनी लॉक फ़ाइल %1 नहीं पढ़ सकता, इसलिए यह पता नहीं चल सकता कि कोई दूसरा Vantel डेटा फ़ोल्डर %2 का उपयोग कर रहा है या नहीं। अगर कोई Vantel नहीं चल रहा है, तो उस फ़ाइल को मिटाएँ और Vantel दोबारा शुरू करें।</translation>
    </message>
    <message>
        <source>Vantel cannot write its lock file %1: %2. Make the data directory writable or free some space on its disk, or give another one with --data-dir, and start Vantel again.</source>
        <translation>Vantel अपनी लॉक फ़ाइल %1 नहीं लिख सकता: %2। डेटा फ़ोल्डर में लिखने की अनुमति दें या उसकी डिस्क पर कुछ जगह ख़ाली करें, या --data-dir से कोई दूसरा फ़ोल्डर दें, फिर Vantel दोबारा शुरू करें।</translation>
    </message>
</context>
<context>
    <name>DetailView</name>
    <message>
        <source>Offers</source>
        <translation>ऑफ़र</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>संपर्क</translation>
    </message>
    <message>
        <source>Facilities</source>
        <translation>सुविधाएँ</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>वेबसाइट</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>SMS</translation>
    </message>
    <message>
        <source>Mail</source>
        <translation>ईमेल</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>कॉल करें</translation>
    </message>
    <message>
        <source>Parking</source>
        <translation>पार्किंग</translation>
    </message>
    <message>
        <source>Ambulance</source>
        <translation>एम्बुलेंस</translation>
    </message>
    <message>
        <source>Outpatients</source>
        <translation>ओपीडी</translation>
    </message>
    <message>
        <source>Hospital Info</source>
        <translation>अस्पताल की जानकारी</translation>
    </message>
    <message>
        <source>Your favourites could not be changed: Vantel&apos;s storage folder is full or write-protected. Your favourites are unchanged.</source>
        <translation>आपके पसंदीदा बदले नहीं जा सके: Vantel का स्टोरेज फ़ोल्डर भरा हुआ है या उसमें लिखने की अनुमति नहीं है। आपके पसंदीदा पहले जैसे ही हैं।</translation>
    </message>
</context>
<context>
    <name>EmailValidator</name>
    <message>
        <source>This field is required.</source>
        <translation>इसे भरना ज़रूरी है।</translation>
    </message>
    <message>
        <source>An at sign (@) is missing in your e-mail address.</source>
        <translation>आपके ईमेल पते में @ का निशान नहीं है।</translation>
    </message>
    <message>
        <source>Your e-mail address has more than one at sign (@).</source>
        <translation>आपके ईमेल पते में @ का निशान एक से ज़्यादा बार है।</translation>
    </message>
    <message>
        <source>The name before the at sign (@) is missing.</source>
        <translation>@ के निशान से पहले का नाम नहीं है।</translation>
    </message>
    <message>
        <source>Your e-mail address contains invalid characters.</source>
        <translation>आपके ईमेल पते में ऐसे अक्षर हैं जो ईमेल में नहीं चलते।</translation>
    </message>
    <message>
        <source>The name before the at sign (@) cannot begin or end with a dot or hold two dots in a row.</source>
        <translation>@ के निशान से पहले का नाम बिंदु (.) से शुरू या ख़त्म नहीं हो सकता, और उसमें लगातार दो बिंदु नहीं हो सकते।</translation>
    </message>
    <message>
        <source>The domain after the at sign (@) is missing.</source>
        <translation>@ के निशान के बाद का डोमेन नहीं है।</translation>
    </message>
    <message>
        <source>The domain in your e-mail address is missing a dot (.).</source>
        <translation>आपके ईमेल पते के डोमेन में बिंदु (.) नहीं है।</translation>
    </message>
    <message>
        <source>The domain in your e-mail address is incorrectly formatted.</source>
        <translation>आपके ईमेल पते का डोमेन सही ढंग से नहीं लिखा गया है।</translation>
    </message>
    <message>
        <source>Your e-mail address is too long.</source>
        <translation>आपका ईमेल पता बहुत लंबा है।</translation>
    </message>
</context>
<context>
    <name>FavView</name>
    <message>
        <source>Favourites</source>
        <translation>पसंदीदा</translation>
    </message>
    <message>
        <source>You have not added any favorites.To add a favorite hospital, select the star icon from the detail screen of a hospital.</source>
        <translation>आपने अभी तक कोई पसंदीदा अस्पताल नहीं जोड़ा है। किसी अस्पताल को पसंदीदा में जोड़ने के लिए, उस अस्पताल की जानकारी वाली स्क्रीन पर तारे का निशान चुनें।</translation>
    </message>
    <message>
        <source>Your favourites could not be read. Please try again.</source>
        <translation>आपके पसंदीदा पढ़े नहीं जा सके। कृपया फिर से कोशिश करें।</translation>
    </message>
</context>
<context>
    <name>LinkOpener</name>
    <message>
        <source>There is no application for phone calls on this device.</source>
        <translation>इस डिवाइस पर फ़ोन कॉल के लिए कोई ऐप नहीं है।</translation>
    </message>
    <message>
        <source>There is no application for messages on this device.</source>
        <translation>इस डिवाइस पर संदेशों के लिए कोई ऐप नहीं है।</translation>
    </message>
    <message>
        <source>There is no application for e-mail on this device.</source>
        <translation>इस डिवाइस पर ईमेल के लिए कोई ऐप नहीं है।</translation>
    </message>
    <message>
        <source>There is no application for the web on this device.</source>
        <translation>इस डिवाइस पर वेब के लिए कोई ऐप नहीं है।</translation>
    </message>
    <message>
        <source>There is no application on this device that opens this link.</source>
        <translation>इस डिवाइस पर ऐसा कोई ऐप नहीं है जो यह लिंक खोल सके।</translation>
    </message>
</context>
<context>
    <name>ListItem</name>
    <message>
        <source>Favourite</source>
        <translation>पसंदीदा</translation>
    </message>
    <message>
        <source>Not a favourite</source>
        <translation>पसंदीदा नहीं</translation>
    </message>
    <message>
        <source>Remove this hospital from your favourites</source>
        <translation>इस अस्पताल को अपने पसंदीदा से हटाएँ</translation>
    </message>
    <message>
        <source>Add this hospital to your favourites</source>
        <translation>इस अस्पताल को अपने पसंदीदा में जोड़ें</translation>
    </message>
    <message>
        <source>This hospital has an ambulance service</source>
        <translation>इस अस्पताल में एम्बुलेंस सेवा है</translation>
    </message>
    <message>
        <source>This hospital has an outpatient department</source>
        <translation>इस अस्पताल में ओपीडी (बाह्य रोगी विभाग) है</translation>
    </message>
    <message>
        <source>Send an SMS</source>
        <translation>SMS भेजें</translation>
    </message>
    <message>
        <source>Write an SMS</source>
        <translation>SMS लिखें</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>कॉल करें</translation>
    </message>
    <message>
        <source>Call the contact centre</source>
        <translation>संपर्क केंद्र को कॉल करें</translation>
    </message>
    <message>
        <source>Directions</source>
        <translation>रास्ता</translation>
    </message>
    <message>
        <source>Show the way to this hospital</source>
        <translation>इस अस्पताल तक का रास्ता दिखाएँ</translation>
    </message>
    <message>
        <source>Book an appointment</source>
        <translation>अपॉइंटमेंट बुक करें</translation>
    </message>
    <message>
        <source>Book an appointment at this hospital</source>
        <translation>इस अस्पताल में अपॉइंटमेंट बुक करें</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>विवरण</translation>
    </message>
    <message>
        <source>Open this hospital&apos;s details</source>
        <translation>इस अस्पताल का विवरण खोलें</translation>
    </message>
</context>
<context>
    <name>ListView</name>
    <message>
        <source>Hospitals</source>
        <translation>अस्पताल</translation>
    </message>
    <message>
        <source>Search hospitals by name</source>
        <translation>नाम से अस्पताल खोजें</translation>
    </message>
    <message>
        <source>Location access is off. Turn on location for Vantel in the device&apos;s settings; the hospitals near you appear as soon as a position arrives.</source>
        <translation>लोकेशन की अनुमति बंद है। डिवाइस की सेटिंग में Vantel के लिए लोकेशन चालू करें; आपकी जगह पता चलते ही आपके पास के अस्पताल यहाँ दिखेंगे।</translation>
    </message>
    <message>
        <source>No hospital lies within %L1 km. To look further, raise the search radius in the Settings tab.</source>
        <translation>%L1 किमी के अंदर कोई अस्पताल नहीं है। और दूर तक देखने के लिए, सेटिंग टैब में खोज का दायरा बढ़ाएँ।</translation>
    </message>
    <message>
        <source>The hospital directory holds no hospitals.</source>
        <translation>अस्पतालों की सूची में कोई अस्पताल नहीं है।</translation>
    </message>
    <message>
        <source>Please enable the GPS in phone settings.</source>
        <translation>कृपया फ़ोन की सेटिंग में GPS चालू करें।</translation>
    </message>
    <message>
        <source>Please enter the Profile Details in Settings Tab</source>
        <translation>कृपया सेटिंग टैब में अपनी प्रोफ़ाइल की जानकारी भरें</translation>
    </message>
</context>
<context>
    <name>MapView</name>
    <message>
        <source>Locate Hospital</source>
        <translation>अस्पताल ढूँढें</translation>
    </message>
    <message>
        <source>Hospital:</source>
        <translation>अस्पताल:</translation>
    </message>
    <message>
        <source>Show this hospital on the map</source>
        <translation>इस अस्पताल को नक्शे पर दिखाएँ</translation>
    </message>
    <message>
        <source>Show my location</source>
        <translation>मेरी जगह दिखाएँ</translation>
    </message>
    <message>
        <source>Your Current Location</source>
        <translation>आपकी मौजूदा जगह</translation>
    </message>
    <message>
        <source>Your Current Location: Bangalore</source>
        <translation>आपकी मौजूदा जगह: बेंगलुरु</translation>
    </message>
    <message>
        <source>The hospital could not be read from the directory. Please try again.</source>
        <translation>अस्पताल की जानकारी सूची से पढ़ी नहीं जा सकी। कृपया फिर से कोशिश करें।</translation>
    </message>
</context>
<context>
    <name>OffersPane</name>
    <message>
        <source>No offers just now.</source>
        <translation>अभी कोई ऑफ़र नहीं है।</translation>
    </message>
</context>
<context>
    <name>PrefView</name>
    <message>
        <source>Settings</source>
        <translation>सेटिंग</translation>
    </message>
</context>
<context>
    <name>ProfileChecker</name>
    <message>
        <source>First Name: should be between 2 and 25 </source>
        <translation>पहला नाम: 2 से 25 अक्षरों के बीच होना चाहिए </translation>
    </message>
    <message>
        <source>First Name: contains invalid chars  </source>
        <translation>पहला नाम: इसमें ऐसे अक्षर हैं जो नाम में नहीं चलते  </translation>
    </message>
    <message>
        <source>Last Name: should be between 2 and 25 </source>
        <translation>उपनाम: 2 से 25 अक्षरों के बीच होना चाहिए </translation>
    </message>
    <message>
        <source>Last Name: contains invalid chars  </source>
        <translation>उपनाम: इसमें ऐसे अक्षर हैं जो नाम में नहीं चलते  </translation>
    </message>
    <message>
        <source>Email :</source>
        <translation>ईमेल :</translation>
    </message>
    <message>
        <source>Mobile :Invalid Mobile Number </source>
        <translation>मोबाइल : मोबाइल नंबर सही नहीं है </translation>
    </message>
    <message>
        <source>Address: should have atleast 10 characters </source>
        <translation>पता: कम से कम 10 अक्षरों का होना चाहिए </translation>
    </message>
    <message>
        <source>Address: contains invalid chars  </source>
        <translation>पता: इसमें ऐसे अक्षर हैं जो पते में नहीं चलते  </translation>
    </message>
    <message>
        <source>Search Radius :Your entry is invalid .It should be between 1 and 999 </source>
        <translation>खोज का दायरा : आपका भरा हुआ मान सही नहीं है। यह 1 से 999 के बीच होना चाहिए </translation>
    </message>
</context>
<context>
    <name>RefusalWindow</name>
    <message>
        <source>Vantel</source>
        <translation>Vantel</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ठीक है</translation>
    </message>
</context>
<context>
    <name>SearchView</name>
    <message>
        <source>SearchView</source>
        <translation>खोज</translation>
    </message>
    <message>
        <source>Search the whole directory</source>
        <translation>पूरी सूची में खोजें</translation>
    </message>
    <message>
        <source>Hospital name, or part of it</source>
        <translation>अस्पताल का नाम, या उसका कुछ हिस्सा</translation>
    </message>
    <message>
        <source>No match found</source>
        <translation>कोई अस्पताल नहीं मिला</translation>
    </message>
    <message>
        <source>The hospital directory could not be searched. Please try again.</source>
        <translation>अस्पतालों की सूची में खोज नहीं हो सकी। कृपया फिर से कोशिश करें।</translation>
    </message>
</context>
<context>
    <name>StartUp</name>
    <message>
        <source>The hospital directory file could not be read, so no hospitals can be listed.</source>
        <translation>अस्पतालों की सूची वाली फ़ाइल पढ़ी नहीं जा सकी, इसलिए कोई अस्पताल नहीं दिखाया जा सकता।</translation>
    </message>
    <message>
        <source>The hospital directory file is not a regular file, so no hospitals can be listed.</source>
        <translation>अस्पतालों की सूची वाली फ़ाइल एक सामान्य फ़ाइल नहीं है, इसलिए कोई अस्पताल नहीं दिखाया जा सकता।</translation>
    </message>
    <message>
        <source>The hospital directory file is not a valid hospital directory, so no hospitals can be listed.</source>
        <translation>अस्पतालों की सूची वाली फ़ाइल सही सूची नहीं है, इसलिए कोई अस्पताल नहीं दिखाया जा सकता।</translation>
    </message>
    <message>
        <source>The hospital directory file lists the same hospital id twice, so no hospitals can be listed.</source>
        <translation>अस्पतालों की सूची वाली फ़ाइल में एक ही अस्पताल की पहचान संख्या (id) दो बार है, इसलिए कोई अस्पताल नहीं दिखाया जा सकता।</translation>
    </message>
    <message>
        <source>Vantel cannot create its storage folder, so it cannot keep your favourites and profile.</source>
        <translation>Vantel अपना स्टोरेज फ़ोल्डर नहीं बना सकता, इसलिए आपके पसंदीदा और प्रोफ़ाइल सहेजे नहीं जा सकते।</translation>
    </message>
    <message>
        <source>A file stands where Vantel&apos;s storage folder should be, so Vantel cannot keep your favourites and profile. Move that file away and start Vantel again.</source>
        <translation>जहाँ Vantel का स्टोरेज फ़ोल्डर होना चाहिए, वहाँ एक फ़ाइल है, इसलिए Vantel आपके पसंदीदा और प्रोफ़ाइल सहेज नहीं सकता। उस फ़ाइल को वहाँ से हटाएँ और Vantel दोबारा शुरू करें।</translation>
    </message>
    <message>
        <source>Vantel cannot save into its storage folder: it is full or write-protected. Your favourites and profile are unchanged.</source>
        <translation>Vantel अपने स्टोरेज फ़ोल्डर में कुछ सहेज नहीं सकता: वह भरा हुआ है या उसमें लिखने की अनुमति नहीं है। आपके पसंदीदा और प्रोफ़ाइल पहले जैसे ही हैं।</translation>
    </message>
    <message>
        <source>Your saved favourites and profile are in use by another program. Close it and start Vantel again.</source>
        <translation>आपके सहेजे गए पसंदीदा और प्रोफ़ाइल किसी दूसरे प्रोग्राम के उपयोग में हैं। उसे बंद करें और Vantel दोबारा शुरू करें।</translation>
    </message>
    <message>
        <source>The file holding your favourites and profile is damaged and could not be moved aside. Vantel has left it unchanged.</source>
        <translation>आपके पसंदीदा और प्रोफ़ाइल वाली फ़ाइल ख़राब हो गई है और उसे अलग नहीं रखा जा सका। Vantel ने उसे बिना बदले छोड़ दिया है।</translation>
    </message>
    <message>
        <source>Your saved favourites and profile could not be read. Vantel has left the file unchanged.</source>
        <translation>आपके सहेजे गए पसंदीदा और प्रोफ़ाइल पढ़े नहीं जा सके। Vantel ने फ़ाइल को बिना बदले छोड़ दिया है।</translation>
    </message>
    <message>
        <source>Your favourites and profile could not be read: the file holding them is damaged. The old file is kept as %1, and Vantel has started with a fresh one.</source>
        <translation>आपके पसंदीदा और प्रोफ़ाइल पढ़े नहीं जा सके: उन्हें रखने वाली फ़ाइल ख़राब हो गई है। पुरानी फ़ाइल %1 नाम से रखी गई है, और Vantel एक नई फ़ाइल के साथ शुरू हुआ है।</translation>
    </message>
    <message>
        <source>The hospital directory file is larger than %L1 MB, the most Vantel reads, so no hospitals can be listed.</source>
        <translation>अस्पतालों की सूची वाली फ़ाइल %L1 MB से बड़ी है, जो Vantel के पढ़ने की सीमा है, इसलिए कोई अस्पताल नहीं दिखाया जा सकता।</translation>
    </message>
</context>
<context>
    <name>TileMap</name>
    <message>
        <source>Map tiles are unavailable</source>
        <translation>नक्शा अभी उपलब्ध नहीं है</translation>
    </message>
</context>
<context>
    <name>UserProfileView</name>
    <message>
        <source>*First Name</source>
        <translation>*पहला नाम</translation>
    </message>
    <message>
        <source>*Last Name</source>
        <translation>*उपनाम</translation>
    </message>
    <message>
        <source>*Email</source>
        <translation>*ईमेल</translation>
    </message>
    <message>
        <source>*Mobile</source>
        <translation>*मोबाइल</translation>
    </message>
    <message>
        <source>*Address</source>
        <translation>*पता</translation>
    </message>
    <message>
        <source>*Search Radius</source>
        <translation>*खोज का दायरा</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>नाम</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>जानकारी</translation>
    </message>
    <message>
        <source>Shouldn&apos;t be empty </source>
        <translation>ख़ाली नहीं होना चाहिए </translation>
    </message>
    <message>
        <source>All the fields should be filled</source>
        <translation>सभी ख़ाने भरे होने चाहिए</translation>
    </message>
    <message>
        <source>Your data is successfully saved</source>
        <translation>आपकी जानकारी सहेज ली गई है</translation>
    </message>
    <message>
        <source>Your profile could not be saved. The stored profile is unchanged; please try again.</source>
        <translation>आपकी प्रोफ़ाइल सहेजी नहीं जा सकी। पहले सहेजी गई प्रोफ़ाइल जैसी थी वैसी ही है; कृपया फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>The field could not be added to your profile. Please try again.</source>
        <translation>यह जानकारी आपकी प्रोफ़ाइल में जोड़ी नहीं जा सकी। कृपया फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>Your profile could not be read. Please open Settings again later.</source>
        <translation>आपकी प्रोफ़ाइल पढ़ी नहीं जा सकी। कृपया थोड़ी देर बाद सेटिंग फिर से खोलें।</translation>
    </message>
    <message>
        <source>Alert Message</source>
        <translation>सूचना</translation>
    </message>
    <message>
        <source>Add more fields</source>
        <translation>और जानकारी जोड़ें</translation>
    </message>
</context>
<context>
    <name>Vantel</name>
    <message>
        <source>Hospitals</source>
        <translation>अस्पताल</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>नक्शा</translation>
    </message>
    <message>
        <source>Favourites</source>
        <translation>पसंदीदा</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>सेटिंग</translation>
    </message>
    <message>
        <source>Vantel</source>
        <translation>Vantel</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>वापस</translation>
    </message>
</context>
</TS>
