#include "Models/HospitalEntry.h"

HospitalEntry::HospitalEntry(const Fields& fields)
    : id(fields.id)
    , phone(fields.phone)
    , latitude(fields.latitude)
    , longitude(fields.longitude)
    , pharmacy(fields.pharmacy)
    , ambulance(fields.ambulance)
    , beds(fields.beds)
    , opt(fields.opt)
    , rating(fields.rating)
    , nameText(fields.name)
    , addressText(fields.address)
    , websiteText(fields.website)
    , imgUrlText(fields.imgUrl)
    , deptText(fields.dept)
{
}
