.pragma library
.import "qrc:/assets/texts.js" as Texts
.import "qrc:/com/forms/forms.js" as Forms
// The file editor's request building and reply handling, apart from the screen.

var OFFLINE_MESSAGE = "متاسفانه ثبت فایل در حالت آفلاین امکان پذیر نمی باشد!"
var DRAFT_TITLE = "آیا مطمئن هستید ؟"
var DRAFT_TEXT = "در صورت تایید فایل نیمه تمام در پیش نویس ها ذخیره می شود."
var DRAFT_FAILED = "پیش نویس ذخیره نشد: "
var GUARD_TYPE = 17

var SAVED_MESSAGE = "فایل با موفقیت ثبت شد"
var GONE_MESSAGE = "این فایل در جای دیگری حذف شده است و ثبت نمی شود؛ متن وارد شده را می توانید کپی کنید."
var EDITED_MESSAGE = "این فایل در جای دیگری ویرایش شد"

// What was done elsewhere to the file being edited since the form opened, as one line ("" for
// nothing); `now` is the stored file, null once it is deleted for ever; `edited`: a field the form
// shows was changed.
function fateLine(opened, now, edited) {
    if (!opened)
        return ""
    if (!now)
        return GONE_MESSAGE
    var said = []
    var binned = function (f) { return !!(f.status && f.status.delete) }
    var archived = function (f) { return Number(f.trade_ref) > 8 }
    if (binned(now) !== binned(opened))
        said.push(binned(now) ? "این فایل در جای دیگری به سطل بازیافت منتقل شد" : "این فایل در جای دیگری از سطل بازیافت بازگردانده شد")
    if (archived(now) !== archived(opened))
        said.push(archived(now) ? "این فایل در جای دیگری بایگانی شد" : "این فایل در جای دیگری از بایگانی خارج شد")
    if (edited === true)
        said.push(EDITED_MESSAGE)
    return said.join("؛ ")
}

function same(a, b) {
    return a !== undefined && b !== undefined && JSON.stringify(a) === JSON.stringify(b)
}

function isCardField(key) {
    return key === "trade_id" || key === "property_id" || key.indexOf("i:") === 0 || key.indexOf("t:") === 0
}

function place(map) {
    return map && (Number(map.lat) || Number(map.lng)) ? {"lat": Number(map.lat), "lng": Number(map.lng)} : null
}

function titles(hashtags) {
    return (Array.isArray(hashtags) ? hashtags : []).map(function (h) { return String(h && h.title || "") }).sort()
}

// The fields of the edit form as the file fills them, each one value compared whole: the trade and
// property types; each input and stepper of these cards ("i:group.key") as the text it hands on, ""
// for none; each toggle group ("t:group") as its sorted keys; the districts with the title typed for
// them; then the editor's own fields. A file without a register date leaves "date" out.
function fileFields(file, cards, formType) {
    var f = file || {}
    var out = {"trade_id": liveTrade(f.trade_ref), "property_id": Number(f.property_ref) || 0}
    var titleInput = null
    var input = function (i, filled) {
        if (i.parent_key === "district")
            titleInput = i
        else
            out["i:" + i.parent_key + "." + i.key] = filled ? Forms.plainValue(Forms.fileInputValue(file, i), i) : ""
    }
    // Attached fields are filled only under a toggle the file has, as the form fills them.
    var toggle = function (t, filled) {
        var on = filled && Forms.fileHasToggle(file, t.parent_key, t.key)
        var key = "t:" + t.parent_key
        out[key] = (out[key] || []).concat(on ? [Number(t.key)] : [])
        ;(t.attachedToggles || []).forEach(function (a) { toggle(a, on) })
        if (formType === Forms.FILE)
            (t.attachedInputs || []).forEach(function (a) { input(a, on) })
    }
    ;(cards || []).forEach(function (c) {
        if (Forms.isTradeCard(c) || Forms.isPropertyCard(c))
            return
        ;(c.toggles || []).forEach(function (t) { toggle(t, true) })
        ;(c.inputs || []).forEach(function (i) { input(i, true) })
        if (c.stepper) {
            var n = Forms.stepperValue(file, c.stepper)
            out["i:" + c.stepper.parent_key + "." + c.stepper.key] = n > 0 ? String(n) : ""
        }
    })
    for (var k in out)
        if (Array.isArray(out[k]))
            out[k].sort(function (a, b) { return a - b })
    var districts = Array.isArray(f.district) ? f.district.filter(function (d) { return d && !isEmpty(d._id) }) : []
    out.district = {"title": titleInput ? Forms.plainValue(Forms.fileInputValue(file, titleInput), titleInput) : "",
                    "ids": districts.map(function (d) { return String(d._id) })}
    var register = f.dates ? Number(f.dates.register) : 0
    if (register > 0)
        out.date = register
    out.desc = f.info && !isEmpty(f.info.desc) ? String(f.info.desc) : ""
    out.map = place(f.map)
    out.media = (Array.isArray(f.media_links) ? f.media_links : []).map(function (l) {
        return l && typeof l === "object" ? String(l.path || "") : String(l || "")
    }).filter(function (path) { return path !== "" })
    out.agent = isEmpty(f.agent_id) ? "" : String(f.agent_id)
    out.hashtags = titles(f.hashtag)
    out["private"] = !!(f.status && f.status.is_private)
    return out
}

// The same fields as the form shows them. s: {submitData, selectedDistricts, cards, formType, date,
// desc, location, media (the picked items' sources), agent, hashtags, isPrivate}.
function shownFields(s) {
    var data = s.submitData || {}
    var out = fileFields(null, s.cards, s.formType)
    for (var k in out) {
        var at = k.indexOf(".")
        if (k.indexOf("i:") === 0) {
            var group = data[k.substring(2, at)]
            var v = group && typeof group === "object" ? group[k.substring(at + 1)] : undefined
            out[k] = isEmpty(v) ? "" : String(v)
        } else if (k.indexOf("t:") === 0) {
            var list = data[k.substring(2)]
            out[k] = Array.isArray(list) ? list.map(Number).sort(function (a, b) { return a - b }) : []
        }
    }
    out.trade_id = liveTrade(data.trade_id)
    out.property_id = Number(data.property_id) || 0
    out.district = {"title": data.district && !isEmpty(data.district.title) ? String(data.district.title) : "",
                    "ids": (s.selectedDistricts || []).map(function (d) { return String(d._id) })}
    out.date = Number(s.date) || 0
    out.desc = String(s.desc || "")
    out.map = place(s.location)
    out.media = (s.media || []).map(String)
    out.agent = String(s.agent || "")
    out.hashtags = titles(s.hashtags)
    out["private"] = s.isPrivate === true
    return out
}

// Whether the store changed, from `before` to `stored`, a field the form does not already show so;
// the date moves with an archive, which is said on its own.
function editedElsewhere(before, stored, shown, archivedChanged) {
    return Object.keys(stored).some(function (k) {
        return !(k === "date" && archivedChanged) && !same(before[k], stored[k]) && !same(stored[k], shown[k])
    })
}

// The types the cards are to show when the stored ones changed: the user's where the user chose
// them, else the stored; null when they stay.
function typesToFollow(snapshot, shown, stored) {
    var pick = function (k) { return same(shown[k], snapshot[k]) ? stored[k] : shown[k] }
    var types = {"trade_id": pick("trade_id"), "property_id": pick("property_id")}
    return types.trade_id > 0 && types.property_id > 0 && !(same(types.trade_id, shown.trade_id)
            && same(types.property_id, shown.property_id)) ? types : null
}

// The stored file of those types with the card fields the user changed, to fill cards of other types
// from: a field the new cards share keeps the user's value.
function withUserValues(now, shown, snapshot, types) {
    var file = copy(now) || {}
    file.trade_ref = types.trade_id
    file.property_ref = types.property_id
    if (!same(shown.district, snapshot.district))
        file.district = [{"_id": shown.district.ids[0], "title": shown.district.title}]
    Object.keys(shown).forEach(function (k) {
        if (same(shown[k], snapshot[k]) || !isCardField(k) || k.indexOf(":") === -1)
            return
        if (k.indexOf("t:") === 0) {
            file[k.substring(2)] = shown[k]
            return
        }
        var at = k.indexOf(".")
        var group = k.substring(2, at)
        var into = group === "customer" ? "customer" : group === "guard" ? "_guard" : group
        file[into] = file[into] && typeof file[into] === "object" ? file[into] : {}
        file[into][k.substring(at + 1)] = shown[k]
    })
    return file
}

// After the cards were built again, what each card field last took from the store: the cards'
// values, but for the fields the user had changed.
function refilled(snapshot, shownBefore, shownNow) {
    var next = copy(snapshot) || {}
    Object.keys(shownNow).forEach(function (k) {
        if (isCardField(k) && (shownBefore[k] === undefined || same(shownBefore[k], snapshot[k])))
            next[k] = shownNow[k]
    })
    return next
}

// A change of the stored file against the open form: each field the user has not changed (it shows
// what it last took from the store) takes the stored value; the user's stay. Answers the fields to
// fill with their stored values, and the renewed snapshot.
function followStore(snapshot, shown, stored) {
    var fill = {}
    var next = copy(snapshot) || {}
    Object.keys(stored).forEach(function (k) {
        if (!same(shown[k], snapshot[k]))
            return
        if (!same(shown[k], stored[k]))
            fill[k] = stored[k]
        next[k] = stored[k]
    })
    return {"fill": fill, "snapshot": next}
}

// The keys of a toggle group on a card, attached toggles included.
function groupKeys(card, parentKey) {
    var keys = []
    var walk = function (t) {
        if (t.parent_key === parentKey)
            keys.push(Number(t.key))
        ;(t.attachedToggles || []).forEach(walk)
    }
    ;((card && card.toggles) || []).forEach(walk)
    return keys
}

// The answer to a save: the message and, when the stored file has one, its code.
function savedMessage(stored) {
    var code = stored && stored.code ? stored.code.auto : undefined
    return isEmpty(code) ? SAVED_MESSAGE : SAVED_MESSAGE + "\n" + "کد " + code
}

function copy(value) {
    return value === undefined || value === null ? value : JSON.parse(JSON.stringify(value))
}

function isEmpty(value) {
    return value === undefined || value === null || value === ""
}

function liveTrade(tradeType) {
    return Texts.reduceTrade(tradeType)
}

function screenTitle(isRequest, editing) {
    if (isRequest)
        return editing ? "ویرایش فایل متقاضی" : "فایل متقاضی جدید"
    return editing ? "ویرایش فایل ملکی" : "فایل ملکی جدید"
}

// The customer is asked for by the role of the live trade type: an archived sale still has an owner.
function customerRole(tradeType) {
    return liveTrade(tradeType) > 4 ? "متقاضی" : "مالک"
}

// The message that stops a save for want of a customer, or "".
function customerMessage(submitData) {
    var role = customerRole(submitData.trade_id)
    var c = submitData.customer
    var name = c ? c.name_family : undefined
    var mobile = c ? c.mobile_1 : undefined
    if (isEmpty(name) && isEmpty(mobile))
        return "لطفا نام و شماره همراه " + role + " را وارد نمایید"
    if (isEmpty(name))
        return "لطفا نام " + role + " را وارد نمایید"
    if (isEmpty(mobile))
        return "لطفا شماره همراه " + role + " را وارد نمایید"
    return ""
}

var CUSTOMER_KEYS = ["name_family", "mobile_1", "mobile_2", "phone_1", "phone_2"]
var GUARD_KEYS = ["name_family", "mobile_1"]

function picked(from, keys) {
    var out = {}
    keys.forEach(function (k) {
        if (from && !isEmpty(from[k]))
            out[k] = String(from[k])
    })
    return out
}

// The choices with the edited file's own customer, guard and exact address in place of the form's:
// an editor who may not see them sends them back as they are, never empty.
function withFileContact(submitData, editFile) {
    var data = copy(submitData) || {}
    var file = editFile || {}
    var customer = picked(file.customer, CUSTOMER_KEYS)
    if (Object.keys(customer).length > 0)
        data.customer = customer
    else
        delete data.customer
    var guard = picked(file._guard, GUARD_KEYS)
    if (Object.keys(guard).length > 0)
        data.guard = guard
    else
        delete data.guard
    var address = file.info ? file.info.address : ""
    if (!isEmpty(address)) {
        data.info = data.info || {}
        data.info.address = String(address)
    } else if (data.info) {
        delete data.info.address
    }
    return data
}

// The archived form of a live trade type is the live one plus 8, once, however it is reached.
function sentTrade(tradeType, archiveTicked, editedWasArchived) {
    var live = liveTrade(tradeType)
    return archiveTicked || editedWasArchived ? live + 8 : live
}

function logLine(p) {
    var line = "در تاریخ <b>" + Texts.escapeHtml(p.date) + "</b>"
    if (p.customer)
        line += " به نام <b>" + Texts.escapeHtml(p.customer.name_family) + "</b> به شماره <b>"
                + Texts.escapeHtml(p.customer.mobile_1) + "</b>"
    line += " توسط <b>" + Texts.escapeHtml(p.accountName) + "</b>"
    line += p.editing ? "<font color=\"green\"> ویرایش</font>" : "<font color=\"blue\"> ایجاد</font>"
    return line + " شد."
}

// The create or edit request content. p: {formType, submitData, editFile, current, archive,
// registerDate, description, location, selectedDistricts, chosenContact, hashtags, account, isManager,
// userId, agentId, chosenAgentId, mediaLinks, isPrivate, date, keepContact}; `current` is the edited
// file as stored now: its archive state, owner, agent and hidden contact go with the edit. A failure
// gives an empty object.
function buildContent(p) {
    try {
        var editing = !!p.editFile
        var now = editing ? (p.current || p.editFile) : null
        var keep = editing && p.keepContact === true
        var data = keep ? withFileContact(p.submitData, now) : (copy(p.submitData) || {})
        var live = liveTrade(data.trade_id)
        var wasArchived = editing && Number(now.trade_ref) > 8
        data.trade_id = sentTrade(live, p.archive === true, wasArchived)
        data.dates = {"register": Number(p.registerDate) || 0}
        if (!isEmpty(p.description)) {
            data.info = data.info || {}
            data.info.desc = p.description
        }
        if (p.location && p.formType === 0)
            data.map = {"lat": p.location.lat, "lng": p.location.lng}

        var selected = p.selectedDistricts || []
        if (p.formType === 1) {
            if (selected.length > 0)
                data.district = selected.map(function (d) { return {"title": d.title, "id": d._id} })
            else
                delete data.district
        } else if (data.district && !Array.isArray(data.district)) {
            var entered = copy(data.district)
            if (selected.length > 0 && Texts.sameText(selected[0].title, entered.title))
                entered.id = selected[0]._id
            data.district = [entered]
        }

        var customerInputs = data.customer
        var customer = copy(customerInputs) || {}
        customer.type = live
        var contact = keep ? now.customer : p.chosenContact
        if (contact && !isEmpty(contact.mobile_1) && contact.mobile_1 === customer.mobile_1)
            customer.id = contact._id
        var wrapped = {"customer_ref": customer}
        if (data.guard) {
            var guard = copy(data.guard)
            guard.type = GUARD_TYPE
            guard.address = data.info && data.info.address ? data.info.address : ""
            wrapped.guard = guard
        }
        delete data.guard
        data.customer = wrapped

        data.hashtag = (p.hashtags || []).map(function (h) {
            var tag = {"title": h.title}
            if (!isEmpty(h._id))
                tag.id = h._id
            return tag
        })

        if (editing) {
            data.user_id = now.user_id
            data.agent_id = now.agent_id
        } else {
            data.user_id = p.userId
            data.agent_id = p.isManager ? p.userId : p.agentId
        }
        if (!isEmpty(p.chosenAgentId))
            data.agent_id = p.chosenAgentId
        data.media_links = (p.mediaLinks || []).slice()
        // The bin and the pins are the file's actions' own: an edit leaves them as the server has them.
        data.status = {"is_private": p.isPrivate === true}

        var account = p.account || {}
        var content = {
            "property_id": data.property_id,
            "data": data,
            "log": logLine({"date": p.date, "customer": customerInputs, "accountName": account.name_family,
                            "editing": editing}),
            "register_id": account._id
        }
        if (editing)
            content.file_id = p.editFile._id
        return content
    } catch (e) {
        console.log("buildContent", e)
        return {}
    }
}

// The reply's file split into what each save takes: contacts, districts and hashtags stored on
// their own, the file keeping only their ids.
function splitReplyFile(replyFile) {
    var file = copy(replyFile)
    var contacts = [], districts = [], hashtags = []
    if (file.customer_ref && typeof file.customer_ref === "object") {
        contacts.push(file.customer_ref)
        file.customer_ref = file.customer_ref._id
    }
    if (file.guard && typeof file.guard === "object") {
        contacts.push(file.guard)
        file.guard = file.guard._id
    }
    var ids = function (list, into) {
        return (list || []).map(function (item) {
            if (item && typeof item === "object") {
                into.push(item)
                return item._id
            }
            return item
        })
    }
    if (Array.isArray(file.district))
        file.district = ids(file.district, districts)
    if (Array.isArray(file.hashtag))
        file.hashtag = ids(file.hashtag, hashtags)
    return {"file": file, "contacts": contacts, "districts": districts, "hashtags": hashtags}
}

// The store reads prices, sizes and counts as JSON numbers, as the server sends them: a draft's
// typed texts become numbers so that it keeps them. Free texts of these groups stay texts.
var numberGroups = ["price", "meter", "info"]
var textKeys = ["address", "desc"]

function withNumbers(data) {
    numberGroups.forEach(function (g) {
        var group = data[g]
        if (!group || typeof group !== "object")
            return
        for (var k in group)
            if (textKeys.indexOf(k) === -1 && /^[0-9]+(\.[0-9]+)?$/.test(String(group[k])))
                group[k] = Number(group[k])
    })
    return data
}

// The form stored locally as a draft: the built data in the stored file's form, without media and
// hashtags. What no stored row holds yet (a customer or guard typed in, a district by its title)
// goes as an object, which the store keeps with the draft.
function draftFile(content, p) {
    var data = withNumbers(copy(content.data) || {})
    delete data.media_links
    var file = data
    file.trade_ref = data.trade_id
    file.type = data.property_id
    file.draft = true
    file.user_ref = p.userId
    if (!p.isManager && !isEmpty(p.agentId))
        file.agent_ref = p.agentId
    var customer = data.customer && data.customer.customer_ref ? data.customer.customer_ref : {}
    // A customer typed in without a contact yet stays with the draft as typed; so does one matched
    // silently for an account without the phone book, which is never shown the contact's own.
    if (!isEmpty(customer.id) && p.phoneBook !== false)
        file.customer_ref = customer.id
    else if (!isEmpty(customer.name_family) || !isEmpty(customer.mobile_1))
        file.customer_ref = {"name_family": customer.name_family || "", "mobile_1": customer.mobile_1 || ""}
    else
        file.customer_ref = ""
    // The guard and the districts stay as the create request carries them: the guard as typed, a
    // district by its title, with its id only while that title is still the chosen district's.
    var guard = data.customer && data.customer.guard ? data.customer.guard : {}
    file.guard = !isEmpty(guard.name_family) || !isEmpty(guard.mobile_1)
            ? {"name_family": guard.name_family || "", "mobile_1": guard.mobile_1 || ""} : ""
    file.hashtag = []
    file.district = (Array.isArray(data.district) ? data.district : []).filter(function (d) {
        return d && !isEmpty(d.title)
    }).map(function (d) {
        var kept = {"title": String(d.title)}
        if (!isEmpty(d.id))
            kept.id = d.id
        return kept
    })
    delete file.customer
    delete file.trade_id
    delete file.property_id
    delete file.user_id
    delete file.agent_id
    return file
}

// Whether a list answering a contact read is the whole phone book, which had `asked` contacts
// when it was asked for: another screen's read of one kind or keyword holds fewer.
function isWholeBook(list, asked) {
    return !!list && list.length >= asked
}

// The channel service's address with its query; "" while no address is set, so nothing is sent.
function channelUrl(base, channel, text) {
    if (isEmpty(base) || isEmpty(channel))
        return ""
    return base + (String(base).indexOf("?") === -1 ? "?" : "&") + "channel=" + encodeURIComponent(channel)
            + "&text=" + encodeURIComponent(text)
}
